// The scroll bar and the scroll-back: where a position takes the display,
// the wheel's whole lines and what it keeps of less than a line, paging and
// the knob's drag, and the scroll bar after every resize.

#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <vector>

namespace orva {
namespace {

class ScrollBarTest : public ::testing::Test {
protected:
    // Sized for exactly cols x rows cells beside the scroll bar.
    void sizeTo(int cols, int rows) { testing::sizeViewToGrid(view, cols, rows); }
    // Lines pushed into the history of a rows-high screen.
    void pushHistory(int lines)
    {
        testing::feedWhole(view, std::string(static_cast<std::size_t>(view.rows() - 1 + lines), '\n'));
    }

    TerminalRendererView view{80, 24};
};

TEST_F(ScrollBarTest, ScrollArithmetic)
{
    struct Case {
        int history;
        double position;
        int expectedLine;
    };
    const Case cases[] = {
        {100, 0.5, 50}, {100, 0.0, 0}, {100, 1.0, 100}, {100, 0.999, 99}, {100, 2.0, 100}, {100, -1.0, 0}, {0, 0.5, 0},
    };
    for (const Case& c : cases) {
        TerminalRendererView local(80, 24);
        std::string feed(static_cast<std::size_t>(23 + c.history), '\n');
        local.feedText(feed);
        ASSERT_EQ(local.terminal().buffer().lines.count(), 24 + c.history);
        local.scrollTo(c.position);
        EXPECT_EQ(local.terminal().buffer().yDisp, c.expectedLine) << c.history << " " << c.position;
    }

    // A fresh emulator has nothing to scroll.
    EXPECT_FALSE(view.canScroll());
    EXPECT_EQ(view.scrollPosition(), 0);
    EXPECT_EQ(view.knobProportion(), 1);

    pushHistory(100);
    EXPECT_TRUE(view.canScroll());
    EXPECT_EQ(view.scrollPosition(), 1);
    EXPECT_DOUBLE_EQ(view.knobProportion(), 24.0 / 124.0);
    view.scrollTo(0.5);
    EXPECT_DOUBLE_EQ(view.scrollPosition(), 0.5);
    view.pageDown();
    EXPECT_EQ(view.terminal().buffer().yDisp, 74);
    view.pageDown();
    view.pageDown();
    EXPECT_EQ(view.terminal().buffer().yDisp, 100);
    view.scrollTo(0.1);
    view.pageUp();
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);
}

TEST_F(ScrollBarTest, WheelScrollsWholeLinesAndKeepsTheRest)
{
    sizeTo(80, 24);
    auto wheel = [&](QPoint pixel, QPoint angle) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixel, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    // Nothing to scroll: the event passes on.
    EXPECT_FALSE(wheel(QPoint(), QPoint(0, 120)));

    pushHistory(100);
    const int cell = static_cast<int>(view.cellHeight());
    wheel(QPoint(0, cell - 1), QPoint(0, cell - 1));
    EXPECT_EQ(view.terminal().buffer().yDisp, 100) << "less than a cell scrolls nothing yet";
    wheel(QPoint(0, cell * 2 + 1), QPoint(0, cell * 2 + 1));
    EXPECT_EQ(view.terminal().buffer().yDisp, 97) << "the rest of the first event counts";
    wheel(QPoint(0, -1), QPoint(0, -1));
    wheel(QPoint(0, cell - 1), QPoint(0, cell - 1));
    EXPECT_EQ(view.terminal().buffer().yDisp, 97) << "a turn the other way drops the rest";
    wheel(QPoint(0, 1), QPoint(0, 1));
    EXPECT_EQ(view.terminal().buffer().yDisp, 96);
    wheel(QPoint(), QPoint(0, -120 * 100));
    EXPECT_EQ(view.terminal().buffer().yDisp, 100);
    // One notch is the system's lines per notch (3 by default), whether it
    // comes whole or in small events.
    const int notch = QGuiApplication::styleHints()->wheelScrollLines();
    struct Case {
        const char* name;
        std::vector<QPoint> pixels;
        std::vector<QPoint> angles;
        int lines;
    };
    const std::vector<Case> cases = {
        {"one notch", {QPoint()}, {QPoint(0, 120)}, notch},
        {"eight eighths of a notch", std::vector<QPoint>(8), std::vector<QPoint>(8, QPoint(0, 15)), notch},
        {"sixteen small steps downwards", std::vector<QPoint>(16), std::vector<QPoint>(16, QPoint(0, -8)), -notch},
        {"a touchpad's few pixels at a time", std::vector<QPoint>(cell, QPoint(0, 3)), std::vector<QPoint>(cell, QPoint(0, 3)), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.scrollTo(0.5);
        wheel(QPoint(0, 1), QPoint(0, 1));
        wheel(QPoint(0, -1), QPoint(0, -1)); // clears what an earlier case left
        const int start = view.terminal().buffer().yDisp;
        for (std::size_t i = 0; i < c.angles.size(); ++i)
            wheel(c.pixels[i], c.angles[i]);
        EXPECT_EQ(view.terminal().buffer().yDisp, start - c.lines);
    }
}

TEST_F(ScrollBarTest, ScrollBarPagesAndDragsTheKnob)
{
    sizeTo(80, 24);
    auto mouse = [&](QEvent::Type type, qreal y) {
        const QPointF at(view.scrollerRect().center().x(), y);
        QMouseEvent event(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    // Disabled while there is nothing to scroll.
    mouse(QEvent::MouseButtonPress, 5);
    mouse(QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);

    pushHistory(100);
    EXPECT_EQ(view.scrollerKnobRect().bottom(), view.scrollerRect().bottom());
    mouse(QEvent::MouseButtonPress, 5); // the page area above the knob
    mouse(QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(view.terminal().buffer().yDisp, 76);
    mouse(QEvent::MouseButtonPress, view.height() - 2); // below the knob
    mouse(QEvent::MouseButtonRelease, view.height() - 2);
    EXPECT_EQ(view.terminal().buffer().yDisp, 100);
    // Dragging the knob to the top shows the oldest line.
    const qreal grab = view.scrollerKnobRect().center().y();
    mouse(QEvent::MouseButtonPress, grab);
    mouse(QEvent::MouseMove, grab - view.height());
    mouse(QEvent::MouseButtonRelease, grab - view.height());
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);
    EXPECT_EQ(view.scrollPosition(), 0);
}

// The scroll bar reads the buffer after every resize: fewer rows and back
// leave nothing to scroll where there was no scroll-back, and where the
// shrink moved lines into the scroll-back the wheel reaches them.
TEST_F(ScrollBarTest, ScrollerFollowsTheBufferAfterEveryResize)
{
    struct Case {
        const char* name;
        int lines;      // printed before the resizes
        bool scrollsWhenShrunk;
    };
    const Case cases[] = {
        {"three lines", 3, false},
        {"a full screen", 24, true},
        {"scroll-back already", 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRendererView local(80, 24);
        testing::sizeViewToGrid(local, 80, 24);
        std::string text;
        for (int i = 1; i <= c.lines; ++i)
            text.append("L").append(std::to_string(i)).append(i < c.lines ? "\r\n" : "");
        testing::feedWhole(local, text);
        const bool scrolledBefore = local.canScroll();
        local.setHeight(local.cellHeight() * 10 + 0.5);
        ASSERT_EQ(local.rows(), 10);
        EXPECT_EQ(local.canScroll(), c.scrollsWhenShrunk);
        const Buffer& buffer = local.terminal().buffer();
        EXPECT_EQ(buffer.lines.count(), buffer.yBase + 10);
        EXPECT_EQ(buffer.yDisp, buffer.yBase);
        if (c.scrollsWhenShrunk) {
            EXPECT_EQ(local.scrollPosition(), 1);
            QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&local, &up);
            EXPECT_LT(buffer.yDisp, buffer.yBase) << "the wheel shows older lines";
        } else {
            EXPECT_EQ(local.knobProportion(), 1);
        }
        local.setHeight(local.cellHeight() * 24 + 0.5);
        ASSERT_EQ(local.rows(), 24);
        const Buffer& restored = local.terminal().buffer();
        EXPECT_EQ(restored.lines.count(), restored.yBase + 24);
        EXPECT_EQ(local.canScroll(), scrolledBefore);
        EXPECT_EQ(restored.yDisp, restored.yBase);
        if (!scrolledBefore) {
            EXPECT_EQ(local.knobProportion(), 1);
            EXPECT_DOUBLE_EQ(local.scrollerKnobRect().height(), local.scrollerRect().height());
        }
        // The lines printed are on the screen again, the last where it was.
        EXPECT_EQ(restored.line(std::min(c.lines, 24) - 1)->text(0), "L");
    }
}

} // namespace
} // namespace orva
