#include "ui/components/WindowFit.h"

#include "platform/Log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace orva::fit {

namespace {

// What `area` leaves for the window beside `frame`, at least a pixel a side.
QSize roomIn(const QSize& area, const QMargins& frame)
{
    return QSize(std::max(1, area.width() - frame.left() - frame.right()),
                 std::max(1, area.height() - frame.top() - frame.bottom()));
}

QMargins largerOf(const QMargins& a, const QMargins& b)
{
    return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                    std::max(a.bottom(), b.bottom()));
}

} // namespace

QMargins waylandClearance(const QMargins& reportedFrame)
{
    return largerOf(reportedFrame, kFrameAllowance) + QMargins(0, 0, 0, kPanelAllowance);
}

QRect firstWindowGeometry(const QRect& area, const QMargins& frame)
{
    if (area.isEmpty())
        return QRect(QPoint(frame.left(), frame.top()), kPreferredWindow);
    const QSize size = kPreferredWindow.boundedTo(roomIn(area.size(), frame));
    const QSize framed = size.grownBy(frame);
    // Centred; a frame larger than the area keeps its title bar in it.
    const QPoint frameAt(area.x() + std::max(0, (area.width() - framed.width()) / 2),
                         area.y() + std::max(0, (area.height() - framed.height()) / 2));
    return QRect(frameAt + QPoint(frame.left(), frame.top()), size);
}

QSize minimumWindowSize(const QSize& area, const QMargins& frame)
{
    if (area.isEmpty())
        return kSmallestWindow;
    return kSmallestWindow.boundedTo(roomIn(area, frame));
}

bool frameFits(const QRect& window, const QMargins& frame, const QRect& area)
{
    return area.isEmpty() || area.contains(window.marginsAdded(frame));
}

bool frameSizeFits(const QSize& window, const QMargins& frame, const QSize& area)
{
    if (area.isEmpty())
        return true;
    const QSize framed = window.grownBy(frame);
    return framed.width() <= area.width() && framed.height() <= area.height();
}

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect freeAreaOf(const QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect();
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

QString describe(const QMargins& margins)
{
    return QStringLiteral("%1,%2,%3,%4").arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(margins.bottom());
}

// One line a step: the window's own geometry (as asked for, before the
// window is shown), the frame Qt reports, what was counted round the window,
// and the screen's free area.
void logFit(const QString& step, const QWindow& window, const QRect& geometry, const QMargins& counted)
{
    logLine(QStringLiteral("[WindowFit] %1: window %2, frame %3, counted %4, free area %5")
                .arg(step, describe(geometry), describe(window.frameMargins()), describe(counted),
                     describe(freeAreaOf(window.screen()))));
}
void logFit(const QString& step, const QWindow& window, const QMargins& counted)
{
    logFit(step, window, window.geometry(), counted);
}

// Watches a window from its first showing until the window manager has framed
// it, and follows it to other screens.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWindow& window)
        : QObject(&window)
        , window_(window)
        , wayland_(onWayland())
    {
        window.installEventFilter(this);
        // Outside the geometry change that moved it there.
        connect(&window, &QWindow::screenChanged, this, [this](QScreen*) { followScreen(); }, Qt::QueuedConnection);
    }

    // What stands round the window: under Wayland the title bar's and a
    // panel's allowance; elsewhere the frame once known, the allowance before.
    QMargins clearance() const
    {
        if (wayland_)
            return waylandClearance(window_.frameMargins());
        return framed_ ? window_.frameMargins() : kFrameAllowance;
    }

    // The first size and, where a window places itself, its position: the
    // frame's top left corner (the window manager then puts the frame there).
    void fitFirst()
    {
        const QMargins counted = clearance();
        const QRect area = freeAreaOf(window_.screen());
        const QRect geometry = firstWindowGeometry(area, counted);
        window_.setMinimumSize(minimumWindowSize(area.size(), counted));
        window_.resize(geometry.size());
        if (!wayland_ && !area.isEmpty())
            window_.setFramePosition(geometry.topLeft() - QPoint(counted.left(), counted.top()));
        logFit(QStringLiteral("opens"), window_, wayland_ ? QRect(QPoint(), geometry.size()) : geometry, counted);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && !framed_) {
            switch (event->type()) {
            case QEvent::Expose:
            case QEvent::Move:
            case QEvent::Resize:
                if (window_.isExposed())
                    noticeFrame();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // On X11 a frame is known once its margins are; a window without a
    // window manager never gets one, and its first fit stands. Under Wayland
    // what Qt draws is known by the first exposure.
    void noticeFrame()
    {
        if (!wayland_ && window_.frameMargins().isNull())
            return;
        framed_ = true;
        window_.removeEventFilter(this);
        // Outside the window system's event that told it.
        QMetaObject::invokeMethod(this, [this] { refitIfOutside(); }, Qt::QueuedConnection);
    }

    void refitIfOutside()
    {
        const QMargins counted = clearance();
        const QRect area = freeAreaOf(window_.screen());
        window_.setMinimumSize(minimumWindowSize(area.size(), counted));
        const bool fits = wayland_ ? frameSizeFits(window_.size(), counted, area.size())
                                   : frameFits(window_.geometry(), counted, area);
        if (fits) {
            logFit(QStringLiteral("framed"), window_, counted);
            return;
        }
        const QRect geometry = firstWindowGeometry(area, counted);
        if (wayland_)
            window_.resize(geometry.size());
        else
            window_.setGeometry(geometry);
        logFit(QStringLiteral("refitted"), window_, counted);
    }

    // On another screen: its smallest size, and a window that cannot fit its
    // free area at all made as large as the area leaves (where it stands is
    // the person's, or the window manager's, to choose).
    void followScreen()
    {
        const QMargins counted = clearance();
        const QRect area = freeAreaOf(window_.screen());
        window_.setMinimumSize(minimumWindowSize(area.size(), counted));
        if (!frameSizeFits(window_.size(), counted, area.size()))
            window_.resize(window_.size().boundedTo(firstWindowGeometry(area, counted).size()));
        logFit(QStringLiteral("screen changed"), window_, counted);
    }

    QWindow& window_;
    const bool wayland_;
    bool framed_ = false;
};

} // namespace

void fitToScreen(QWindow& window)
{
    auto* watch = new FrameWatch(window);
    watch->fitFirst();
}

double fittedLength(double preferred, double space, double margin)
{
    return std::max(0.0, std::min(preferred, space - 2 * margin));
}

double overlayLength(double preferred, double space)
{
    return fittedLength(preferred, space, kOverlayMargin);
}

} // namespace orva::fit
