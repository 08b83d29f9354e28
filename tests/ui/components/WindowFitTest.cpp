// Where and how big the window opens on a screen with the frame round it, how
// small it may be made there, when a window stands outside its screen's free
// area, and how far the boxes of a fixed size shrink with the space they
// stand in.
#include "ui/components/WindowFit.h"
#include "ui/design/DesignTokens.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMargins>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace orva;

std::string text(const QRect& rect)
{
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.x()) + "+"
        + std::to_string(rect.y());
}

struct Screen {
    const char* name;
    QRect freeArea;
};

// Screens as people have them: the free area is what the screen leaves
// beside its panels, in the coordinates of the whole desktop.
const QList<Screen> kScreens = {
    {"1280x800 without a panel", {0, 0, 1280, 800}},
    {"1366x768 with a 24 px panel at the top", {0, 24, 1366, 744}},
    {"1366x768 with a 24 px panel at the bottom", {0, 0, 1366, 744}},
    {"1024x640", {0, 0, 1024, 640}},
    {"a second screen right of a 1920 px one", {1920, 0, 2560, 1440}},
    {"a second screen right of a 1920 px one, with a panel", {1920, 32, 1280, 992}},
    {"a tall narrow screen", {0, 0, 800, 1280}},
    {"a screen smaller than the smallest window", {0, 0, 800, 600}},
};

struct Frame {
    const char* name;
    QMargins margins;
};

const QList<Frame> kFrames = {
    {"no frame", {}},
    {"openbox's (22 px title bar, 1 px borders, 5 px handle)", {1, 22, 1, 5}},
    {"the allowance before the frame is known", fit::kFrameAllowance},
    {"Wayland, the compositor's own title bar", fit::waylandClearance({})},
    {"Wayland, the title bar Qt draws", fit::waylandClearance({3, 30, 3, 3})},
};

TEST(WindowFit, TheFramedWindowOpensCentredWithinTheFreeAreaAsLargeAsItLeaves)
{
    for (const Screen& screen : kScreens) {
        for (const Frame& frame : kFrames) {
            SCOPED_TRACE(std::string(screen.name) + ", " + frame.name);
            const QRect area = screen.freeArea;
            const QRect window = fit::firstWindowGeometry(area, frame.margins);
            const QRect framed = window.marginsAdded(frame.margins);
            SCOPED_TRACE("window " + text(window) + ", frame " + text(framed));
            EXPECT_TRUE(area.contains(framed)) << "the frame sticks out of the free area " << text(area);
            EXPECT_TRUE(fit::frameFits(window, frame.margins, area));

            // As large as the area leaves beside the frame, up to the size
            // the screens are drawn for: a side cut short fills the area.
            const QSize room = area.size().shrunkBy(frame.margins);
            EXPECT_LE(window.width(), fit::kPreferredWindow.width());
            EXPECT_LE(window.height(), fit::kPreferredWindow.height());
            EXPECT_TRUE(window.width() == fit::kPreferredWindow.width() || window.width() == room.width());
            EXPECT_TRUE(window.height() == fit::kPreferredWindow.height() || window.height() == room.height());
            EXPECT_GE(window.height(), std::min(fit::kSmallestWindow.height(), room.height()));
            EXPECT_GE(window.width(), std::min(fit::kSmallestWindow.width(), room.width()));

            // Centred in the free area (to a pixel of rounding).
            EXPECT_LE(std::abs((framed.left() - area.left()) - (area.right() - framed.right())), 1);
            EXPECT_LE(std::abs((framed.top() - area.top()) - (area.bottom() - framed.bottom())), 1);

            // It may be made smaller, down to the smallest laid-out window
            // where that fits with its frame, and never needs to be larger
            // than the area.
            const QSize minimum = fit::minimumWindowSize(area.size(), frame.margins);
            EXPECT_TRUE(minimum.width() <= window.width() && minimum.height() <= window.height());
            EXPECT_TRUE(fit::frameSizeFits(minimum, frame.margins, area.size()));
            EXPECT_EQ(minimum, fit::kSmallestWindow.boundedTo(room));
        }
    }
}

TEST(WindowFit, TheDesktopsThePeopleReportedOpenTheWindowWholeOnScreen)
{
    struct Case {
        const char* name;
        QRect area;
        QMargins frame;
        QRect window;
    };
    const QList<Case> cases = {
        // Its 800 px tall window left out the title bar and ended 22 px
        // below the screen.
        {"openbox at 1280x800", {0, 0, 1280, 800}, {1, 22, 1, 5}, {80, 22, 1120, 773}},
        {"openbox at 1366x768 under a 24 px panel", {0, 24, 1366, 744}, {1, 22, 1, 5}, {123, 46, 1120, 717}},
        {"openbox at 1366x768 over a 24 px panel", {0, 0, 1366, 744}, {1, 22, 1, 5}, {123, 22, 1120, 717}},
        // The preferred size where the screen has room for it and its frame.
        {"a large second screen", {1920, 0, 2560, 1440}, {1, 22, 1, 5}, {2640, 288, 1120, 880}},
        // Smaller than every laid-out size: the whole free area.
        {"a 800x600 screen", {0, 0, 800, 600}, {1, 22, 1, 5}, {1, 22, 798, 573}},
        // Not even the frame fits: its title bar stays on the screen.
        {"a screen smaller than the frame", {0, 0, 300, 20}, {1, 22, 1, 5}, {1, 22, 298, 1}},
        {"no screen known", {}, {1, 22, 1, 5}, {1, 22, 1120, 880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(fit::firstWindowGeometry(c.area, c.frame)), text(c.window));
    }
}

TEST(WindowFit, UnderWaylandTheWindowLeavesRoomForItsTitleBarAndAPanel)
{
    // What the desktops draw round a window that does not know where it
    // stands: the title bar and borders (reported to Qt only where Qt draws
    // them) and a panel at the top or bottom of the output.
    struct Desktop {
        const char* name;
        QSize output;
        QMargins reported; // the frame margins Qt reports
        QMargins drawn;    // the frame round the window on the screen
        int panel;
    };
    const QList<Desktop> desktops = {
        {"Weston at 1280x800: Qt's title bar, its 32 px panel", {1280, 800}, {3, 30, 3, 3}, {3, 30, 3, 3}, 32},
        {"Weston at 1366x768", {1366, 768}, {3, 30, 3, 3}, {3, 30, 3, 3}, 32},
        {"Plasma at 1366x768: KWin's title bar, a 44 px panel", {1366, 768}, {}, {0, 30, 0, 0}, 44},
        {"Plasma at 1280x800", {1280, 800}, {}, {0, 30, 0, 0}, 44},
        {"GNOME at 1280x800: Qt's title bar, the 32 px top bar", {1280, 800}, {3, 30, 3, 3}, {3, 30, 3, 3}, 32},
        {"Plasma at 1920x1080", {1920, 1080}, {}, {0, 30, 0, 0}, 44},
    };
    for (const Desktop& desktop : desktops) {
        SCOPED_TRACE(desktop.name);
        // Under Wayland the free area is the whole output.
        const QMargins counted = fit::waylandClearance(desktop.reported);
        const QSize window = fit::firstWindowGeometry(QRect(QPoint(0, 0), desktop.output), counted).size();
        const QSize onScreen = window.grownBy(desktop.drawn) + QSize(0, desktop.panel);
        EXPECT_LE(onScreen.height(), desktop.output.height()) << "window " << window.height() << " high";
        EXPECT_LE(onScreen.width(), desktop.output.width());
        EXPECT_TRUE(fit::frameSizeFits(window, counted, desktop.output));
        // Still the smallest laid-out window or more.
        EXPECT_GE(window.height(), fit::kSmallestWindow.height());
        EXPECT_EQ(window.width(), fit::kPreferredWindow.width());
    }
    // The frame Qt draws counts where it is larger than the allowance.
    const QMargins tall(2, 60, 2, 2);
    const QSize window = fit::firstWindowGeometry(QRect(0, 0, 1280, 800), fit::waylandClearance(tall)).size();
    EXPECT_LE(window.height() + tall.top() + tall.bottom() + fit::kPanelAllowance, 800);
}

TEST(WindowFit, TheAllowanceCoversTheFramesOfCommonWindowManagers)
{
    // The first size is chosen before the window manager has framed the
    // window; where the real frame is no larger than the allowance, the
    // window already fits and is not fitted again.
    const QRect area(0, 0, 1280, 800);
    const QRect window = fit::firstWindowGeometry(area, fit::kFrameAllowance);
    // The window manager puts the frame's top left corner where the window asked.
    const QPoint frameAt = window.topLeft() - QPoint(fit::kFrameAllowance.left(), fit::kFrameAllowance.top());
    struct Case {
        const char* name;
        QMargins frame;
        bool fits;
    };
    const QList<Case> cases = {
        {"openbox", {1, 22, 1, 5}, true},
        {"a 37 px title bar without borders", {0, 37, 0, 0}, true},
        {"4 px borders round a 30 px title bar", {4, 30, 4, 4}, true},
        {"no frame", {}, true},
        {"a title bar of 64 px", {1, 64, 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect framedWindow(frameAt + QPoint(c.frame.left(), c.frame.top()), window.size());
        EXPECT_EQ(fit::frameFits(framedWindow, c.frame, area), c.fits);
        // Fitted again with the real frame, it fits.
        EXPECT_TRUE(fit::frameFits(fit::firstWindowGeometry(area, c.frame), c.frame, area));
    }
}

TEST(WindowFit, AWindowFitsWhenItsWholeFrameIsWithinTheFreeArea)
{
    const QRect area(0, 24, 1366, 744); // under a 24 px panel
    const QMargins frame(1, 22, 1, 5);
    struct Case {
        const char* name;
        QRect window;
        bool fits;
    };
    const QList<Case> cases = {
        {"just within", {1, 46, 1364, 717}, true},
        {"its frame's bottom a pixel below", {1, 47, 1364, 717}, false},
        {"its frame's right a pixel beyond", {2, 46, 1364, 717}, false},
        {"its title bar under the panel", {1, 45, 1000, 600}, false},
        {"its frame's left beyond the screen", {0, 100, 1000, 600}, false},
        {"on another screen", {1500, 100, 1000, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::frameFits(c.window, frame, area), c.fits);
    }
    EXPECT_TRUE(fit::frameFits({-5000, 0, 3000, 3000}, frame, QRect())) << "no screen known: nothing to fit";

    // Where the window does not know where it stands, only the sizes count.
    EXPECT_TRUE(fit::frameSizeFits({1364, 717}, frame, area.size()));
    EXPECT_FALSE(fit::frameSizeFits({1364, 718}, frame, area.size()));
    EXPECT_FALSE(fit::frameSizeFits({1365, 717}, frame, area.size()));
}

TEST(WindowFit, BoxesShrinkOnlyWhenTheyMustAndKeepTheirMargins)
{
    using namespace DesignTokens::Layout;
    struct Case {
        const char* name;
        double preferred, space, margin, expected;
    };
    const QList<Case> cases = {
        {"the dashboard's width in the preferred window", workWindowWidth, 1120, 40, 1020},
        {"its height there", workWindowHeight, 880, 40, 800},
        {"its width in the smallest window", workWindowWidth, 1024, 40, 944},
        {"its height there", workWindowHeight, 640, 40, 560},
        {"its height at 1280x800", workWindowHeight, 800, 40, 720},
        {"the task popup's height in the smallest window", 600, 640, 40, 560},
        {"the task popup's width there", 800, 1024, 40, 800},
        {"exactly the room it needs", 600, 680, 40, 600},
        {"the terminal beside the sidebar of the smallest window", terminalWidth, 1024 - sidebarWidth - 1, 24, 627},
        {"the terminal in the preferred window", terminalWidth, 1120 - sidebarWidth - 1, 24, 700},
        {"no room at all", 600, 60, 40, 0},
        {"no margin", 600, 500, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(fit::fittedLength(c.preferred, c.space, c.margin), c.expected);
    }
    // An overlay keeps 40 clear of each edge.
    EXPECT_DOUBLE_EQ(fit::overlayLength(600, 640), 560);
    EXPECT_DOUBLE_EQ(fit::overlayLength(600, 1000), 600);
}

} // namespace
