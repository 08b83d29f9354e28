// The main window of `orva` itself, started on real desktops in displays of
// the test's own: under openbox in Xvfb (1280x800; 1366x768 with a 24 px
// panel at the top or at the bottom; a title bar taller than the frame the
// first size leaves room for) and under Weston nested in Xvfb, whose panel
// the window cannot know of. Its frame must lie within the screen's free
// area: the person must see the window's bottom, where the terminal's prompt
// line is. Under X the test reads what the window manager says (the work
// area, the frame's extents); under Weston it reads a picture of the output.
// A picture of each desktop goes to ORVA_WINDOW_FIT_PICTURES.
#include "fakes/FakeCalls.h"
#include "support/Waiting.h"
#include "ui/components/WindowFit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace orva::test {
namespace {

using namespace std::chrono_literals;

// Starting a display, a window manager and `orva` on a busy machine.
constexpr auto kStartDeadline = 60s;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

// An X client's view of a display: what the window manager announces, where
// the windows stand, a panel of its own and a picture of the screen.
class XDisplay {
public:
    explicit XDisplay(const QString& name)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(name.toLocal8Bit().constData(), &screenNumber);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        screen_ = it.data;
    }
    ~XDisplay()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return connection_ && screen_; }
    QSize size() const { return QSize(screen_->width_in_pixels, screen_->height_in_pixels); }

    xcb_atom_t atom(const char* name)
    {
        auto answer = reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A property of 32-bit values (CARDINAL, WINDOW, ATOM); empty when unset.
    QList<quint32> values(xcb_window_t window, const char* property, xcb_atom_t type)
    {
        auto answer = reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(property), type, 0, 1024), nullptr));
        QList<quint32> out;
        if (!answer || answer->format != 32)
            return out;
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(answer.get()));
        const int count = xcb_get_property_value_length(answer.get()) / 4;
        for (int i = 0; i < count; ++i)
            out << data[i];
        return out;
    }
    QByteArray text(xcb_window_t window, const char* property)
    {
        auto answer = reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_STRING, 0, 1024),
            nullptr));
        if (!answer || answer->format != 8)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                          xcb_get_property_value_length(answer.get()));
    }

    bool hasWindowManager() { return !values(screen_->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty(); }
    // The free area the window manager announces (the first desktop's).
    QRect workArea()
    {
        const QList<quint32> area = values(screen_->root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }

    // The managed window whose WM_CLASS names `instance`, or none.
    xcb_window_t client(const QByteArray& instance)
    {
        for (quint32 window : values(screen_->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            if (text(window, "WM_CLASS").split('\0').value(0) == instance)
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    struct Framed {
        QRect window;
        QMargins margins;
        QRect frame() const { return window.marginsAdded(margins); }
    };
    // Where a shown window stands on the screen and the frame the window
    // manager put round it (its _NET_FRAME_EXTENTS); none before both are so.
    std::optional<Framed> framed(xcb_window_t window)
    {
        auto attributes = reply(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        const QList<quint32> extents = values(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (extents.size() < 4)
            return std::nullopt;
        auto geometry = reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        auto onRoot = reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr));
        if (!geometry || !onRoot)
            return std::nullopt;
        return Framed{QRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height),
                      QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]))};
    }

    // A panel `thickness` high along the top or the bottom of the screen, a
    // dock whose strut the window manager keeps windows clear of (none
    // thick: a dock of a pixel that reserves nothing). It lives as long as
    // this connection. Mapped before the window manager starts, it is among
    // the windows the window manager takes over while it starts, and its
    // being managed tells that the start is done (a window mapped during the
    // start may be missed).
    xcb_window_t addPanel(int thickness, bool atTop)
    {
        const int width = thickness > 0 ? screen_->width_in_pixels : 1;
        const int height = std::max(thickness, 1);
        const xcb_window_t panel = xcb_generate_id(connection_);
        const uint32_t background = 0x3a4250;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, panel, screen_->root, 0,
                          int16_t(atTop ? 0 : screen_->height_in_pixels - height), uint16_t(width),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL, &background);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 1, &dock);
        // left, right, top, bottom, then the start and end of each along its edge.
        uint32_t strut[12] = {};
        if (thickness > 0) {
            strut[atTop ? 2 : 3] = uint32_t(thickness);
            strut[atTop ? 9 : 11] = uint32_t(width - 1);
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32,
                            4, strut);
        xcb_map_window(connection_, panel);
        xcb_flush(connection_);
        return panel;
    }
    // Whether the window manager has taken the window over (set its WM_STATE).
    bool isManaged(xcb_window_t window) { return !values(window, "WM_STATE", atom("WM_STATE")).isEmpty(); }

    // What the screen shows; a null image where it cannot be read.
    QImage picture()
    {
        const QSize shown = size();
        auto image = reply(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, uint16_t(shown.width()),
                          uint16_t(shown.height()), ~0u),
            nullptr));
        // Xvfb's 24-bit screens keep a pixel in 32 bits, as QImage's RGB32.
        if (!image || image->depth != 24
            || xcb_get_image_data_length(image.get()) != shown.width() * shown.height() * 4)
            return {};
        return QImage(xcb_get_image_data(image.get()), shown.width(), shown.height(), shown.width() * 4,
                      QImage::Format_RGB32)
            .copy();
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

// One "[WindowFit]" line of the application's log: its window's own geometry
// and the frame margins Qt reports for it.
struct FitLine {
    QString step;
    QRect window;
    QMargins frame;
};

std::optional<FitLine> lastFitLine(const QString& logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\[WindowFit\] ([a-z ]+): window (\d+)x(\d+)\+(-?\d+)\+(-?\d+), frame (\d+),(\d+),(\d+),(\d+),)"));
    std::optional<FitLine> last;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch())
            continue;
        auto number = [&](int group) { return match.captured(group).toInt(); };
        last = FitLine{match.captured(1), QRect(number(4), number(5), number(2), number(3)),
                       QMargins(number(6), number(7), number(8), number(9))};
    }
    return last;
}

// The last lines of a log, for a failure's message.
QString tail(const QString& logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 15)).join(QLatin1Char('\n'));
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

class WindowFitOnDesktopsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.isValid());
        // Home, XDG folders (the run-time folder private) and the fake
        // `claude` of the test's own, before anything starts.
        installFakeMachine(machine_.path());
        QDir().mkpath(QStringLiteral(ORVA_WINDOW_FIT_PICTURES));
    }

    void TearDown() override
    {
        // The application first, then what it was shown on.
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished(10000);
            }
        }
        for (const FakeCall& call : readFakeCalls(machine_.path() + QStringLiteral("/calls.log"))) {
            if (call.pid > 0)
                ::kill(pid_t(call.pid), SIGKILL);
        }
    }

    static bool has(const char* program)
    {
        return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
    }

    QString file(const QString& name) const { return machine_.path() + QLatin1Char('/') + name; }

    QProcess& start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                    const QString& logName)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(file(logName));
        process->setStandardErrorFile(file(logName), QIODevice::Append);
        process->start(program, arguments);
        started_.push_back(std::move(process));
        return *started_.back();
    }

    // An Xvfb display of `size`, on a number the server picks itself; its
    // name (":N"), or empty when it did not start.
    QString startDisplay(const QSize& size)
    {
        auto process = std::make_unique<QProcess>();
        process->setStandardErrorFile(file(QStringLiteral("xvfb.log")));
        process->start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QProcess& xvfb = *process;
        started_.push_back(std::move(process));
        QByteArray number;
        // It writes its number once it takes connections.
        waitUntil([&] {
            number += xvfb.readAllStandardOutput();
            return number.contains('\n') || xvfb.state() == QProcess::NotRunning;
        }, kStartDeadline);
        number = number.trimmed();
        if (number.isEmpty())
            return {};
        return QLatin1Char(':') + QString::fromLatin1(number);
    }

    QProcessEnvironment environmentFor(const QString& display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // `orva` on the given Qt platform; its log is orva.log.
    void startOrva(QProcessEnvironment environment, const QString& platform)
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        start(QStringLiteral(ORVA_EXECUTABLE), {}, environment, QStringLiteral("orva.log"));
    }

    QString orvaLog() const { return file(QStringLiteral("orva.log")); }

    void savePicture(const QImage& picture, const QString& name)
    {
        ASSERT_FALSE(picture.isNull()) << "the screen could not be read";
        ASSERT_TRUE(picture.save(QStringLiteral(ORVA_WINDOW_FIT_PICTURES "/") + name + QStringLiteral(".png")));
    }

    QTemporaryDir machine_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

// ---- openbox ----------------------------------------------------------------

struct OpenboxDesktop {
    const char* name;
    QSize screen;
    int panel;        // its thickness; 0: no panel
    bool panelAtTop;
    int titleFontSize; // openbox's title font; 0: its theme's own
};

class WindowFitUnderOpenbox : public WindowFitOnDesktopsTest,
                              public ::testing::WithParamInterface<OpenboxDesktop> {};

TEST_P(WindowFitUnderOpenbox, TheFramedWindowLiesWithinTheFreeArea)
{
    const OpenboxDesktop desktop = GetParam();
    if (!has("Xvfb") || !has("openbox"))
        GTEST_SKIP() << "no Xvfb or openbox";
    const QString display = startDisplay(desktop.screen);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    XDisplay x(display);
    ASSERT_TRUE(x.isOpen()) << "cannot connect to " << display.toStdString();

    QStringList openboxArguments;
    if (desktop.titleFontSize > 0) {
        // A theme's title bar grows with its font.
        const QString config = file(QStringLiteral("rc.xml"));
        QFile rc(config);
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <font place="ActiveWindow"><size>%1</size></font>
    <font place="InactiveWindow"><size>%1</size></font>
  </theme>
</openbox_config>
)")
                     .arg(desktop.titleFontSize)
                     .toUtf8());
        rc.close();
        openboxArguments << QStringLiteral("--config-file") << config;
    }
    const xcb_window_t panel = x.addPanel(desktop.panel, desktop.panelAtTop);
    start(QStringLiteral("openbox"), openboxArguments, environmentFor(display), QStringLiteral("openbox.log"));
    ASSERT_TRUE(waitUntil([&] { return x.hasWindowManager() && x.isManaged(panel); }, kStartDeadline))
        << "openbox did not start";

    QRect freeArea(QPoint(0, 0), desktop.screen);
    freeArea.adjust(0, desktop.panelAtTop ? desktop.panel : 0, 0, desktop.panelAtTop ? 0 : -desktop.panel);
    ASSERT_TRUE(waitUntil([&] { return x.workArea() == freeArea; }, kStartDeadline))
        << "openbox's work area is " << describe(x.workArea()).toStdString() << ", not "
        << describe(freeArea).toStdString();

    startOrva(environmentFor(display), QStringLiteral("xcb"));
    std::optional<XDisplay::Framed> shown;
    const bool fits = waitUntil([&] {
        const xcb_window_t window = x.client("orva");
        shown = window ? x.framed(window) : std::nullopt;
        return shown && freeArea.contains(shown->frame());
    }, kStartDeadline);
    ASSERT_TRUE(shown) << "orva's window was never shown framed; its log: " << tail(orvaLog()).toStdString();
    const QRect frame = shown->frame();
    ASSERT_TRUE(fits) << "the frame " << describe(frame).toStdString() << " of the window "
                      << describe(shown->window).toStdString() << " is not within the free area "
                      << describe(freeArea).toStdString();

    // As large as the area leaves: the preferred size where it has room, and
    // never below the smallest laid-out window where that fits.
    const QSize room = freeArea.size().shrunkBy(shown->margins);
    EXPECT_EQ(shown->window.width(), std::min(fit::kPreferredWindow.width(), room.width()));
    EXPECT_GE(shown->window.height(), std::min(fit::kSmallestWindow.height(), room.height()));
    // Centred, give or take what the frame allowance counted beyond the real
    // frame (the window is fitted again only when it does not fit).
    const QMargins allowance = fit::kFrameAllowance;
    const int slackX = std::max(0, allowance.left() + allowance.right() - shown->margins.left() - shown->margins.right());
    const int slackY = std::max(0, allowance.top() + allowance.bottom() - shown->margins.top() - shown->margins.bottom());
    EXPECT_LE(std::abs((frame.left() - freeArea.left()) - (freeArea.right() - frame.right())), slackX + 1)
        << describe(frame).toStdString();
    EXPECT_LE(std::abs((frame.top() - freeArea.top()) - (freeArea.bottom() - frame.bottom())), slackY + 1)
        << describe(frame).toStdString();

    // Painted, its bottom within sight: the picture shows the window's last
    // rows in the application's colours (dark, never quite black), not the
    // black of a window not yet drawn.
    QImage picture;
    EXPECT_TRUE(waitUntil([&] {
        picture = x.picture();
        const int y = shown->window.bottom() - 2;
        return !picture.isNull() && y < picture.height()
            && (picture.pixel(shown->window.center().x(), y) & 0xffffff) != 0;
    }, kStartDeadline)) << "the window's bottom was never painted on screen";
    savePicture(picture, QStringLiteral("openbox-") + QString::fromLatin1(desktop.name));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowFitUnderOpenbox,
    ::testing::Values(OpenboxDesktop{"1280x800", {1280, 800}, 0, true, 0},
                      OpenboxDesktop{"1366x768_panel_top", {1366, 768}, 24, true, 0},
                      OpenboxDesktop{"1366x768_panel_bottom", {1366, 768}, 24, false, 0},
                      // A title bar taller than the allowance: the window is
                      // fitted again once framed.
                      OpenboxDesktop{"1280x800_tall_title", {1280, 800}, 0, true, 30}),
    [](const ::testing::TestParamInfo<OpenboxDesktop>& info) { return std::string(info.param.name); });

// ---- Weston -----------------------------------------------------------------

struct WestonDesktop {
    const char* name;
    QSize output;
    bool panelAtTop;
};

class WindowFitUnderWeston : public WindowFitOnDesktopsTest, public ::testing::WithParamInterface<WestonDesktop> {
protected:
    // Plain colours of the test's choosing, so that a picture tells the
    // background, the panel and the window apart.
    static constexpr QRgb kBackground = 0xff13f2a0;
    static constexpr QRgb kPanel = 0xffc0106e;
};

// What a column of the output shows from top to bottom: the panel's rows, the
// window's (neither background nor panel) and the background's. Empty when
// the window's rows are one run, clear of the panel, `framedHeight` long
// (its bottom on the output, not cut off); else what is wrong.
QString windowColumnProblem(const QImage& picture, int x, int framedHeight, QRgb background, QRgb panel)
{
    int panelTop = -1, panelBottom = -1, windowTop = -1, windowBottom = -1, windowRows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb pixel = picture.pixel(x, y) | 0xff000000;
        if (pixel == panel) {
            panelTop = panelTop < 0 ? y : panelTop;
            panelBottom = y;
        } else if (pixel != background) {
            windowTop = windowTop < 0 ? y : windowTop;
            windowBottom = y;
            ++windowRows;
        }
    }
    if (windowRows == 0)
        return QStringLiteral("no window on the output");
    const QString rows = QStringLiteral("window rows %1..%2, panel rows %3..%4, window and frame %5 high")
                             .arg(windowTop).arg(windowBottom).arg(panelTop).arg(panelBottom).arg(framedHeight);
    if (windowBottom - windowTop + 1 != windowRows)
        return QStringLiteral("the window's rows are broken: ") + rows;
    if (panelTop < 0)
        return QStringLiteral("no panel: ") + rows;
    if (windowTop <= panelBottom && windowBottom >= panelTop)
        return QStringLiteral("the window is under the panel: ") + rows;
    if (windowRows != framedHeight)
        return QStringLiteral("the window is cut off: ") + rows;
    return {};
}

TEST_P(WindowFitUnderWeston, TheWindowAndItsTitleBarFitBesideThePanel)
{
    const WestonDesktop desktop = GetParam();
    if (!has("Xvfb") || !has("weston"))
        GTEST_SKIP() << "no Xvfb or weston";
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                           + QStringLiteral("/platforms/libqwayland-generic.so")))
        GTEST_SKIP() << "no Qt Wayland platform (qt6-wayland)";
    const QString display = startDisplay(desktop.output);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    XDisplay x(display);
    ASSERT_TRUE(x.isOpen()) << "cannot connect to " << display.toStdString();

    // Weston's output is a window of the X display (its x11 back end gives
    // it a seat, without which Qt's text fields fail); its shell draws a
    // panel the window is not told of.
    const QString config = file(QStringLiteral("weston.ini"));
    {
        QFile ini(config);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[core]\nidle-time=0\n\n"
                                 "[shell]\nbackground-color=0x%1\npanel-color=0x%2\npanel-position=%3\nlocking=false\n\n"
                                 "[input-method]\npath=\n")
                      .arg(kBackground, 8, 16, QLatin1Char('0'))
                      .arg(kPanel, 8, 16, QLatin1Char('0'))
                      .arg(desktop.panelAtTop ? QStringLiteral("top") : QStringLiteral("bottom"))
                      .toUtf8());
    }
    const QString socket = QStringLiteral("orva-test-wayland");
    start(QStringLiteral("weston"),
          {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
           QStringLiteral("--width=%1").arg(desktop.output.width()),
           QStringLiteral("--height=%1").arg(desktop.output.height()), QStringLiteral("--socket=") + socket,
           QStringLiteral("--config=") + config},
          environmentFor(display), QStringLiteral("weston.log"));
    const QPoint panelPoint(desktop.output.width() / 2, desktop.panelAtTop ? 2 : desktop.output.height() - 3);
    ASSERT_TRUE(waitUntil([&] {
        const QImage picture = x.picture();
        return !picture.isNull() && (picture.pixel(panelPoint) | 0xff000000) == kPanel;
    }, kStartDeadline)) << "weston's shell did not show its panel";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    startOrva(environment, QStringLiteral("wayland"));

    // The window as the application settled it (the frame Qt draws round it
    // known), then the output's middle column, until the window is all there.
    std::optional<FitLine> fitted;
    QString problem = QStringLiteral("orva never logged its window's fit");
    QImage picture;
    const bool fits = waitUntil([&] {
        fitted = lastFitLine(orvaLog());
        if (!fitted || fitted->step == QLatin1String("opens"))
            return false;
        picture = x.picture();
        if (picture.isNull())
            return false;
        const int framedHeight = fitted->window.height() + fitted->frame.top() + fitted->frame.bottom();
        // Right of the middle, clear of the pointer Weston draws there.
        problem = windowColumnProblem(picture, desktop.output.width() / 2 + 100, framedHeight, kBackground, kPanel);
        return problem.isEmpty();
    }, kStartDeadline);
    EXPECT_TRUE(fits) << problem.toStdString();
    if (fitted) {
        // Not made small for nothing: these outputs leave room for the
        // smallest laid-out window beside a panel and a title bar, and for
        // the preferred width.
        EXPECT_GE(fitted->window.height(), fit::kSmallestWindow.height());
        EXPECT_EQ(fitted->window.width(), fit::kPreferredWindow.width());
    } else {
        ADD_FAILURE() << "orva's log: " << tail(orvaLog()).toStdString();
    }
    if (!picture.isNull())
        savePicture(picture, QStringLiteral("weston-") + QString::fromLatin1(desktop.name));
}

INSTANTIATE_TEST_SUITE_P(Outputs, WindowFitUnderWeston,
                         ::testing::Values(WestonDesktop{"1280x800_panel_top", {1280, 800}, true},
                                           WestonDesktop{"1366x768_panel_bottom", {1366, 768}, false}),
                         [](const ::testing::TestParamInfo<WestonDesktop>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orva::test
