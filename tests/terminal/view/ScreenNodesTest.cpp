// The scene-graph nodes a frame shows: rows, the patch over them and the
// scroll bar, in a shown window.

#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>

namespace orva {
namespace {

class ScreenNodesTest : public testing::ShownView<> {};

// What the window shows (the pixels it was last sent, not a fresh drawing of
// its scene) is the view's screen image after every kind of change: echoes
// along a row, which a frame sends as a few columns over older rows, a jump
// of the cursor, a scroll, erasures, a selection and a new size.
TEST_F(ScreenNodesTest, TheWindowShowsTheScreenAfterEveryChange)
{
    ASSERT_FALSE(window.screen()->grabWindow(window.winId()).isNull()) << "the platform shows no window's pixels";

    // Where the window's pixels differ from the screen image (the grid, left
    // of the scroll bar), or none.
    auto difference = [&]() -> std::optional<QPoint> {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = view->screenImage().convertToFormat(QImage::Format_RGB32);
        const int width = std::min(static_cast<int>(view->scrollerRect().x()), screen.width());
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                if (shown.pixel(x, y) != screen.pixel(x, y))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    };
    // Each step changes what the view shows: a frame draws it.
    int before = frames;
    auto expectShown = [&](const char* step) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > before; }, test::kWaitDeadlineMs)) << step << ": no frame";
        before = frames;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !difference(); }, test::kWaitDeadlineMs))
            << step << ": the window differs from the screen at " << difference()->x() << "," << difference()->y();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !difference(); }, test::kWaitDeadlineMs)) << "the first frame differs";

    view->feedText("$ ");
    for (char c = 'a'; c <= 'z'; ++c) {
        view->feedText(std::string(1, c));
        expectShown("typing along a row");
    }
    view->feedText("\r\n$ ");
    for (const char* echo : {"l", "s", " ", "-", "l"}) {
        view->feedText(echo);
        expectShown("typing on the next row");
    }
    for (int i = 0; i < 3; ++i) {
        view->feedText("\b \b");
        expectShown("erasing");
    }
    view->feedText("\x1b[8;30HX");
    expectShown("a jump of the cursor");
    view->feedText("\x1b[2;5HY");
    expectShown("another row");
    view->feedText("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nscrolled");
    expectShown("a scroll");
    for (const char* echo : {"!", "?", "#"}) {
        view->feedText(echo);
        expectShown("typing after the scroll");
    }
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseMove(&window, QPoint(200, 40));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(200, 40));
    expectShown("a selection");
    view->clearSelection();
    view->update();
    expectShown("the selection cleared");
    window.resize(420, 260);
    view->setSize(QSizeF(420, 260));
    expectShown("a new size");
    view->feedText("z");
    expectShown("typing at the new size");
}

} // namespace
} // namespace orva
