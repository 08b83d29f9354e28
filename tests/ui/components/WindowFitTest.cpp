// How big the window opens on a screen, how small it may be made there, and
// how far the boxes of a fixed size shrink with the space they stand in.
#include "ui/components/WindowFit.h"
#include "ui/design/DesignTokens.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using namespace orva;

TEST(WindowFit, TheWindowOpensWithinTheScreensFreeArea)
{
    struct Case {
        const char* name;
        QSize available, first, minimum;
    };
    const QList<Case> cases = {
        {"a large screen", {2560, 1400}, {1120, 880}, {1024, 640}},
        {"just room for it", {1120, 880}, {1120, 880}, {1024, 640}},
        {"1280x800 under a panel", {1280, 773}, {1120, 773}, {1024, 640}},
        {"1366x768 under a panel", {1366, 741}, {1120, 741}, {1024, 640}},
        {"1024x768 under a panel", {1024, 741}, {1024, 741}, {1024, 640}},
        {"narrower than the smallest window", {1000, 700}, {1000, 700}, {1000, 640}},
        {"smaller every way", {800, 600}, {800, 600}, {800, 600}},
        {"a screen that tells nothing", {}, {1120, 880}, {1024, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit::firstWindowSize(c.available), c.first);
        EXPECT_EQ(fit::minimumWindowSize(c.available), c.minimum);
        EXPECT_TRUE(fit::minimumWindowSize(c.available).width() <= fit::firstWindowSize(c.available).width()
                    && fit::minimumWindowSize(c.available).height() <= fit::firstWindowSize(c.available).height())
            << "the first size is never below the minimum";
    }
    EXPECT_TRUE(fit::kSmallestWindow.width() <= 1024 && fit::kSmallestWindow.height() <= 640);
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
    EXPECT_DOUBLE_EQ(fit::overlayLength(600, 640), fit::fittedLength(600, 640, fit::kOverlayMargin));
}

} // namespace
