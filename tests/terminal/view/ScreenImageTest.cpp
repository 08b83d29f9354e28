// The picture of the screen a frame shows, kept and repainted where it
// changed: the rows it repaints for each kind of change, and after every
// repaint the same pixels as the whole screen drawn afresh.
#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orva {
namespace {

using testing::PaintedScreen;
using testing::expectSame;
using testing::fillScreen;
using testing::fillStyleScreen;

std::vector<int> allRows(int rows)
{
    std::vector<int> result;
    for (int r = 0; r < rows; ++r)
        result.push_back(r);
    return result;
}

// The rows a frame repaints: the echo of a glyph at the cursor changes its
// row alone; a cursor that moves to another row changes both; a scroll and a
// resize repaint all. Each time the kept image is the whole screen drawn
// afresh, pixel for pixel: on a narrow screen, where whole rows are painted,
// and on a wide one, where only the columns around a change are.
TEST(TerminalScreenImage, AFrameRepaintsTheRowsThatChanged)
{
    struct Case {
        const char* name;
        const char* output;
        int resizeCols; // 0: no resize
        std::vector<int> changed; // empty with `all`
        bool all;
    };
    const Case cases[] = {
        {"nothing new", "", 0, {}, false},
        {"a glyph echoed at the cursor", "Z", 0, {5}, false},
        {"a wide glyph echoed at the cursor", "\xED\x95\x9C", 0, {5}, false},
        {"a glyph between descenders and the row below", "\x1B[4;1HX\x1B[6;3H", 0, {3}, false},
        {"the cursor to another row", "\x1B[1;1H", 0, {0, 5}, false},
        {"a scroll", "\x1B[6;1H\n", 0, {}, true},
        {"a resize", "", 41, {}, true},
    };
    for (const int cols : {40, 120}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(cols) + " columns");
            PaintedScreen painted(cols, 6);
            fillStyleScreen(painted);
            ASSERT_EQ(painted.paintChanges(), allRows(6));
            painted.feedText(c.output);
            if (c.resizeCols > 0)
                painted.resize(cols + 1, 6);
            const std::vector<int> changed = painted.paintChanges();
            EXPECT_EQ(changed, c.all ? allRows(6) : c.changed);
            expectSame(painted.screen().image(), painted.drawn(), painted.screen().image().rect(),
                       "kept image");
        }
    }
}

// Every row of every reference screen changed alone (a glyph overwritten at
// its start, in its middle, at its end, or a wide one over a narrow one): the
// kept image is the whole screen drawn afresh, with no seam or stale pixel
// where glyphs reach the rows and columns next to theirs.
TEST(TerminalScreenImage, RowsRepaintedAloneLeaveNoSeam)
{
    for (const std::string name : {"mixed", "emoji", "styles", "clusters"}) {
        SCOPED_TRACE(name);
        PaintedScreen painted(120, 50);
        fillScreen(painted, name);
        painted.paintChanges();
        const std::pair<int, const char*> writes[] = {
            {1, "@"}, {painted.cols() / 2, "@"}, {painted.cols(), "@"}, {painted.cols() / 3, "\xED\x95\x9C"}};
        for (int row = 0; row < painted.rows(); ++row) {
            const auto [column, text] = writes[static_cast<std::size_t>(row) % std::size(writes)];
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            painted.feedText("\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column) + "H" + text);
            painted.paintChanges();
            expectSame(painted.screen().image(), painted.drawn(), painted.screen().image().rect(),
                       "kept image");
        }
    }
}

} // namespace
} // namespace orva
