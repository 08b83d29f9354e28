#pragma once

// What the person selects on the grid with the mouse: the cells between two
// places, whole words or whole lines, in the scroll-back as on the screen;
// the text a selection holds; and whether output has changed the cells it
// holds. Standard C++ only.

#include "terminal/core/CharData.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orva {

class Buffer;
class BufferLine;

// A place on the grid between two cells: `line` is an index into the
// buffer's ring (the scroll-back, then the screen) and `column` counts the
// cells left of it, from 0 to the line's length.
struct GridPoint {
    int line = 0;
    int column = 0;
    auto operator<=>(const GridPoint&) const = default;
};

// The cells from `start` up to `end`, in reading order: from start's column
// on its line, every cell of the lines between, and the cells left of end's
// column on its line.
struct GridRange {
    GridPoint start;
    GridPoint end;
    bool isEmpty() const { return !(start < end); }
    bool operator==(const GridRange&) const = default;
    // The columns [first, second) of `line` the range covers in a line of
    // `length` cells; first equals second when it covers none.
    std::pair<int, int> columnsOn(int line, int length) const;
};

// The range widened so that it cuts no wide character in two.
GridRange wholeCells(const Buffer& buffer, GridRange range);

// The word the cell at (line, column) belongs to, on the rows it wraps
// onto: a run of letters, digits and the signs of paths and addresses; a
// run of blanks; or a single sign that stands between words (brackets,
// quotes, `|`, `;`, `,`, box drawing).
GridRange wordAt(const Buffer& buffer, int line, int column);

// The line `line` belongs to as it was written: with the rows it wrapped
// onto and from, each whole.
GridRange lineAt(const Buffer& buffer, int line);

// The text of the range as UTF-8: each cell's whole cluster once (a wide
// character from either half), rows joined where output wrapped and broken
// with a line feed where it did not, blanks dropped at the end of a row
// where nothing follows them on it. A row joined to the next gives its text
// up to the column where it went on in the next: the blank a wide character
// that did not fit left in its last column is no part of the line.
std::string selectedText(const Buffer& buffer, const GridRange& range);

// The person's selection on one buffer. Its lines are counted from the
// first line the buffer's ring ever held, so it stays on the same text
// while output pushes lines into the scroll-back and drops the oldest.
class GridSelection {
public:
    enum class Unit { cell, word, line };

    // Begins at `point` of the buffer: by cells, a place between two cells
    // (nothing is selected until it is extended to another place); by words
    // or lines, the word or line of the cell at `point`.
    void begin(const Buffer& buffer, GridPoint point, Unit unit);
    // Extends from where it began to `point`, by the unit it began with.
    void extend(const Buffer& buffer, GridPoint point);
    void clear();

    bool isEmpty() const { return !(m_start < m_end); }
    Unit unit() const { return m_unit; }

    // The selected cells in the buffer as it is now; none when nothing is
    // selected, or the selection belongs to another buffer, or its lines
    // have left the ring.
    std::optional<GridRange> range(const Buffer& buffer) const;
    // The selected text (selectedText()); empty when nothing is selected.
    std::string text(const Buffer& buffer) const;

    // After output (or a resize): clears the selection when the buffer is
    // another one (the alternate screen came or went), its size changed, a
    // selected line left the ring, or a selected cell changed. Returns
    // whether something is still selected. Output writes only the screen's
    // rows, so only the selected cells that were on the screen are compared.
    bool keepAfterOutput(const Buffer& buffer);

private:
    struct Place {
        std::uint64_t line = 0;
        int column = 0;
        auto operator<=>(const Place&) const = default;
    };
    // What the selected cells of one line held: the cells (a cluster's
    // character as the flag alone) and the clusters' scalars.
    struct SeenCells {
        std::uint64_t line = 0;
        int first = 0;
        std::vector<CharData> cells;
        std::u32string clusters;
    };
    static SeenCells seen(const BufferLine& line, std::uint64_t serial, int first, int last);
    Place place(const Buffer& buffer, GridPoint point) const;
    // The range of the unit around `point`.
    GridRange unitRange(const Buffer& buffer, GridPoint point) const;
    void setRange(const Buffer& buffer, GridRange range);

    const Buffer* m_buffer = nullptr;
    int m_cols = 0;
    int m_rows = 0;
    Unit m_unit = Unit::cell;
    // Where it began: a place, or the word or line begun with.
    Place m_anchorStart;
    Place m_anchorEnd;
    Place m_start;
    Place m_end;
    std::vector<SeenCells> m_seen;
};

} // namespace orva
