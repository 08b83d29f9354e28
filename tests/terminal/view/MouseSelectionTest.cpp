// Selecting with the mouse: a drag, a double and a triple click, how the
// selection is drawn, and how output and the scroll-back move or clear it.

#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>

#include <string>

namespace orva {
namespace {

const QColor selectionColor = TerminalPalette{}.selection;
const QString GA = QString::fromUtf8("\xEA\xB0\x80");

class MouseSelectionTest : public testing::MouseOnView {};

TEST_F(MouseSelectionTest, DragDoubleAndTripleClick)
{
    feedAll(("run /usr/local/bin/tool --now\r\n" + GA + GA + " ok").toStdString());
    // A click alone selects nothing.
    clicks(cell(5, 0), 1);
    EXPECT_FALSE(view.hasSelection());
    // A drag, either way.
    drag(boundary(4, 0), boundary(8, 0));
    EXPECT_EQ(view.selectedText(), "/usr");
    drag(boundary(8, 0), boundary(4, 0));
    EXPECT_EQ(view.selectedText(), "/usr");
    // Onto the right half of a wide character: the whole of it.
    drag(boundary(0, 1), QPointF(view.cellWidth() * 2.6, view.cellHeight() * 1.5));
    EXPECT_EQ(view.selectedText(), GA + GA);
    // Over the end of a row and into the next.
    drag(boundary(26, 0), boundary(2, 1));
    EXPECT_EQ(view.selectedText(), QString("now\n") + GA);

    clicks(cell(8, 0), 2);
    EXPECT_EQ(view.selectedText(), "/usr/local/bin/tool");
    clicks(cell(8, 0), 3);
    EXPECT_EQ(view.selectedText(), "run /usr/local/bin/tool --now");
    // A fourth click starts again.
    clicks(cell(8, 0), 4);
    EXPECT_FALSE(view.hasSelection());

    // A double click the system reports is one, whatever the times of the
    // presses said (events a program made).
    mouse(QEvent::MouseButtonPress, cell(8, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(8, 0));
    mouse(QEvent::MouseButtonPress, cell(8, 0), Qt::LeftButton, 5000);
    mouse(QEvent::MouseButtonDblClick, cell(8, 0), Qt::LeftButton, 0);
    mouse(QEvent::MouseButtonRelease, cell(8, 0));
    EXPECT_EQ(view.selectedText(), "/usr/local/bin/tool");

    // A double click and a drag: word by word.
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 20);
    mouse(QEvent::MouseMove, cell(6, 0));
    mouse(QEvent::MouseButtonRelease, cell(6, 0));
    EXPECT_EQ(view.selectedText(), "run /usr/local/bin/tool");
    // Two clicks far apart in time are two single clicks.
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton,
          static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 100);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(MouseSelectionTest, SelectionIsDrawnAndOutputOverItClearsIt)
{
    feedAll(("hello world\r\n" + GA + "x").toStdString());
    drag(boundary(0, 0), boundary(5, 0));
    mouse(QEvent::MouseButtonPress, QPointF(view.cellWidth() * 1.4, view.cellHeight() * 1.5), Qt::LeftButton, 1000);
    mouse(QEvent::MouseMove, boundary(0, 1));
    mouse(QEvent::MouseButtonRelease, boundary(0, 1));
    // From the right half of the wide character back to its left: all of it.
    ASSERT_EQ(view.selectedText(), GA);
    QImage image = view.renderImage();
    EXPECT_EQ(cellBackground(image, 0, 1), selectionColor);
    EXPECT_EQ(cellBackground(image, 1, 1), selectionColor);
    EXPECT_EQ(cellBackground(image, 2, 1), QColor(Qt::black));

    drag(boundary(0, 0), boundary(5, 0));
    image = view.renderImage();
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(cellBackground(image, col, 0), selectionColor) << col;
    EXPECT_EQ(cellBackground(image, 5, 0), QColor(Qt::black));

    // Output elsewhere keeps it; output over it takes it away.
    feedAll("\r\nmore output");
    EXPECT_EQ(view.selectedText(), "hello");
    feedAll("\x1B[1;2HE");
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 0), QColor(Qt::black));
}

TEST_F(MouseSelectionTest, SelectionFollowsTheScrollBack)
{
    for (int i = 0; i < 40; ++i)
        feedAll("line " + std::to_string(i) + "\r\n");
    view.scrollTo(0);
    drag(boundary(0, 1), QPointF(view.cellWidth() * 20, view.cellHeight() * 2.5));
    EXPECT_EQ(view.selectedText(), "line 1\nline 2");
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 1), selectionColor);

    // Output at the bottom: the view stays, and so does the selection.
    feedAll("line 40\r\n");
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);
    EXPECT_EQ(view.selectedText(), "line 1\nline 2");
    // Scrolled, it is drawn where its lines are.
    view.pageDown();
    ASSERT_EQ(view.terminal().buffer().yDisp, 18);
    const QImage image = view.renderImage();
    // (The cursor's outline is on the last row.)
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(cellBackground(image, 0, row), QColor(Qt::black)) << row;
    view.scrollTo(0);
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 2), selectionColor);

    // A drag past the top of the grid scrolls the view back a line a move.
    view.pageDown();
    mouse(QEvent::MouseButtonPress, boundary(3, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseMove, QPointF(view.cellWidth() * 3, -5));
    mouse(QEvent::MouseMove, QPointF(view.cellWidth() * 3, -5));
    mouse(QEvent::MouseButtonRelease, QPointF(view.cellWidth() * 3, -5));
    EXPECT_EQ(view.terminal().buffer().yDisp, 16);
    EXPECT_EQ(view.selectedText(), "line 16\nline 17\nlin");
}

} // namespace
} // namespace orva
