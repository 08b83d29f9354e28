/*
 * Turns places on the buffer's grid into ranges of cells, widens them to whole wide characters,
 * words or lines, and reads their text back as UTF-8. The free functions work on ring indices of
 * the buffer as it is now. GridSelection stores its ends as places counted from the first line the
 * ring ever held (lines dropped plus index), so they stay on the same text while lines scroll
 * away. begin() records the buffer, its size and an anchor range; extend() joins the anchor with
 * the unit at a new point; setRange() snapshots the selected screen cells, which keepAfterOutput()
 * compares with the buffer after output. Rows whose next row is marked wrapped are read as one
 * line by words, lines and text.
 */
#include "terminal/core/Selection.h"

#include "terminal/core/Buffer.h"

#include <algorithm>
#include <string_view>

namespace orva {

namespace {

enum class CharClass { blank, word, sign };

// Classifies a cell by its first scalar, and a cell with no scalars is blank. For example "-" and
// "/" are word, ";" is sign, and U+2502 is sign.
CharClass classOf(std::u32string_view scalars)
{
    if (scalars.empty())
        return CharClass::blank;
    const char32_t first = scalars.front();
    // NUL, space, tab, no-break space and ideographic space are all blank.
    if (first == U' ' || first == 0 || first == U'\t' || first == 0x00A0 || first == 0x3000)
        return CharClass::blank;
    // Signs that stand between words rather than in them: a path, an
    // address, an option or a name with dots, dashes, colons and slashes is
    // one word.
    static constexpr std::u32string_view signs = U"\"'`()[]{}<>|;,";
    if (signs.find(first) != std::u32string_view::npos)
        return CharClass::sign;
    // Box drawing and block elements: the frames programs draw around text.
    if (first >= 0x2500 && first <= 0x259F)
        return CharClass::sign;
    return CharClass::word;
}

bool isPlaceholder(const BufferLine& line, int c)
{
    // Only a width-0 cell directly after a width-2 cell counts as a placeholder, and column 0 or a
    // column past the line never does.
    return c > 0 && c < line.size() && line[c].width == 0 && line[c - 1].width == 2;
}

// The column of the cell that holds column c: a placeholder's wide character.
int cellStart(const BufferLine& line, int c)
{
    return isPlaceholder(line, c) ? c - 1 : c;
}

int cellSpan(const BufferLine& line, int c)
{
    // A placeholder has width 0 but counts as 1, so a walk that steps by this never stands still.
    return std::max<int>(line[c].width, 1);
}

bool isBlankCell(const CharData& cell)
{
    // Only U+0020 counts here, unlike classOf, which also takes NUL, tab and the wide spaces as
    // blank.
    return cell.character == U' ';
}

// The end of the text of line `l`: its length, or, where the next line
// continues it, the column its text went on in the next from, past which
// only cells written since count (not the blank a wide character that did
// not fit left in the last column, nor the blanks a wider screen added).
int textEnd(const Buffer& buffer, int l)
{
    const BufferLine* line = buffer.lines[l];
    if (!line)
        return 0;
    int end = line->size();
    const BufferLine* next = buffer.lines[l + 1];
    if (!next || !next->isWrapped)
        return end;
    // Example: an 80-column row whose next row was wrapped with wrapColumn 79 has a blank at
    // column 79, so end falls from 80 to 79. The loop stops at wrapColumn, at a placeholder or at
    // a non-blank cell.
    while (end > 0 && end > next->wrapColumn && (*line)[end - 1].width != 0 && isBlankCell((*line)[end - 1]))
        --end;
    return end;
}

} // namespace

std::pair<int, int> GridRange::columnsOn(int line, int length) const
{
    if (isEmpty() || line < start.line || line > end.line)
        return {0, 0};
    const int first = std::clamp(line == start.line ? start.column : 0, 0, length);
    const int last = std::clamp(line == end.line ? end.column : length, first, length);
    return {first, last};
}

GridRange wholeCells(const Buffer& buffer, GridRange range)
{
    // A start on a placeholder moves left onto its wide character. An end on a placeholder moves
    // right past it.
    if (const BufferLine* line = buffer.lines[range.start.line]; line && isPlaceholder(*line, range.start.column))
        range.start.column -= 1;
    if (const BufferLine* line = buffer.lines[range.end.line]; line && isPlaceholder(*line, range.end.column))
        range.end.column += 1;
    return range;
}

GridRange wordAt(const Buffer& buffer, int lineIndex, int column)
{
    const BufferLine* line = buffer.lines[lineIndex];
    if (!line || line->size() == 0)
        return {{lineIndex, column}, {lineIndex, column}};
    // The column is clamped into the line and moved to the start of its cell, so clicking either
    // half of a wide character gives the same word.
    column = cellStart(*line, std::clamp(column, 0, line->size() - 1));
    const CharClass kind = classOf(line->scalars(column));
    GridRange range{{lineIndex, column}, {lineIndex, column + cellSpan(*line, column)}};
    if (kind == CharClass::sign)
        return range;

    // Leftwards, onto the row this one wrapped from.
    int l = lineIndex;
    int c = column;
    // Steps left one cell at a time. At column 0 it goes on into the previous row only if this row
    // is marked wrapped, starting at that row's textEnd so wrap padding is not taken. It stops
    // where the class changes.
    for (;;) {
        const BufferLine* at = buffer.lines[l];
        int pl = l;
        int pc = c - 1;
        if (pc < 0) {
            if (!at->isWrapped || !buffer.lines[l - 1])
                break;
            pl = l - 1;
            at = buffer.lines[pl];
            pc = textEnd(buffer, pl) - 1;
            if (pc < 0)
                break;
        }
        pc = cellStart(*at, pc);
        if (classOf(at->scalars(pc)) != kind)
            break;
        l = pl;
        c = pc;
    }
    range.start = {l, c};

    // Rightwards, onto the row this one wraps onto.
    l = lineIndex;
    c = range.end.column;
    // Steps right from the end of the clicked cell. Past textEnd it goes on at column 0 of the
    // next row if that row is wrapped and not empty. The end moves by cellSpan so a wide character
    // is taken whole.
    for (;;) {
        const BufferLine* at = buffer.lines[l];
        int nl = l;
        int nc = c;
        if (nc >= textEnd(buffer, l)) {
            const BufferLine* next = buffer.lines[l + 1];
            if (!next || !next->isWrapped || next->size() == 0)
                break;
            nl = l + 1;
            nc = 0;
            at = next;
        }
        if (classOf(at->scalars(nc)) != kind)
            break;
        l = nl;
        c = nc + cellSpan(*at, nc);
    }
    range.end = {l, c};
    return range;
}

GridRange lineAt(const Buffer& buffer, int lineIndex)
{
    const BufferLine* line = buffer.lines[lineIndex];
    if (!line)
        return {{lineIndex, 0}, {lineIndex, 0}};
    int first = lineIndex;
    // Goes back while the row is marked wrapped and a previous line exists.
    while (buffer.lines[first]->isWrapped && buffer.lines[first - 1])
        --first;
    int last = lineIndex;
    while (const BufferLine* next = buffer.lines[last + 1]) {
        if (!next->isWrapped)
            break;
        ++last;
    }
    // The end is the full length of the last row, trailing blanks included, and selectedText drops
    // them.
    return {{first, 0}, {last, buffer.lines[last]->size()}};
}

std::string selectedText(const Buffer& buffer, const GridRange& range)
{
    std::string text;
    if (range.isEmpty())
        return text;
    for (int l = range.start.line; l <= range.end.line; ++l) {
        // Only rows before the range's last row can join the next, so the last row is always
        // trimmed and never cut at textEnd.
        const BufferLine* next = l < range.end.line ? buffer.lines[l + 1] : nullptr;
        const bool joined = next && next->isWrapped;
        if (const BufferLine* line = buffer.lines[l]) {
            auto [first, last] = range.columnsOn(l, line->size());
            first = cellStart(*line, first);
            // Where the next row goes on with it, up to where it went on.
            if (joined)
                last = std::max(first, std::min(last, textEnd(buffer, l)));
            // kept records the text's length after the last non-blank cell, which is where the
            // trim below cuts.
            std::size_t kept = text.size();
            for (int c = first; c < last; ++c) {
                const CharData& cell = line->cells[static_cast<std::size_t>(c)];
                // Placeholders are skipped, so a wide character's scalars appear once.
                if (cell.width == 0)
                    continue;
                for (const char32_t scalar : line->scalars(c))
                    appendUtf8(text, scalar);
                if (!isBlankCell(cell))
                    kept = text.size();
            }
            // A row that goes on in the next one keeps its blanks: they
            // stand between words of one line.
            if (!joined) {
                // Example: in a row "ab   cd" a selection of "ab   " keeps its blanks because "cd"
                // follows, while a row "ab   " with nothing after is cut to "ab".
                bool textFollows = false;
                for (int c = last; c < line->size() && !textFollows; ++c)
                    textFollows = (*line)[c].width != 0 && !isBlankCell((*line)[c]);
                if (!textFollows)
                    text.resize(kept);
            }
        }
        // A missing line still gets its line feed, so the lines keep their count.
        if (l < range.end.line && !joined)
            text.push_back('\n');
    }
    return text;
}

// ---- The person's selection ----

GridSelection::SeenCells GridSelection::seen(const BufferLine& line, std::uint64_t serial, int first, int last)
{
    // A cluster cell's character is replaced by CharData::clusterFlag and its scalars go into
    // clusters, each run ended by a NUL. keepAfterOutput then compares scalars rather than the
    // stored character.
    SeenCells cells;
    cells.line = serial;
    cells.first = first;
    cells.cells.reserve(static_cast<std::size_t>(last - first));
    for (int c = first; c < last; ++c) {
        CharData cell = line[c];
        if (cell.isCluster()) {
            cells.clusters += line.scalars(c);
            cells.clusters.push_back(U'\0');
            cell.character = CharData::clusterFlag;
        }
        cells.cells.push_back(cell);
    }
    return cells;
}

GridSelection::Place GridSelection::place(const Buffer& buffer, GridPoint point) const
{
    return Place{buffer.lines.dropped() + static_cast<std::uint64_t>(std::max(point.line, 0)), point.column};
}

GridRange GridSelection::unitRange(const Buffer& buffer, GridPoint point) const
{
    switch (m_unit) {
    case Unit::word:
        return wordAt(buffer, point.line, point.column);
    case Unit::line:
        return lineAt(buffer, point.line);
    case Unit::cell:
        break;
    }
    // By cells the unit is an empty range at the point.
    return {point, point};
}

void GridSelection::begin(const Buffer& buffer, GridPoint point, Unit unit)
{
    // The buffer and its size are kept so keepAfterOutput can tell when another buffer or a resize
    // has come.
    m_buffer = &buffer;
    m_cols = buffer.cols;
    m_rows = buffer.rows;
    m_unit = unit;
    const GridRange range = unitRange(buffer, point);
    m_anchorStart = place(buffer, range.start);
    m_anchorEnd = place(buffer, range.end);
    setRange(buffer, range);
}

void GridSelection::extend(const Buffer& buffer, GridPoint point)
{
    if (&buffer != m_buffer)
        return;
    const std::uint64_t dropped = buffer.lines.dropped();
    // The anchor's line has left the ring, and the unsigned subtraction below needs it to be at
    // least dropped.
    if (m_anchorStart.line < dropped) {
        clear();
        return;
    }
    const GridRange anchor{{static_cast<int>(m_anchorStart.line - dropped), m_anchorStart.column},
                           {static_cast<int>(m_anchorEnd.line - dropped), m_anchorEnd.column}};
    const GridRange head = unitRange(buffer, point);
    // The union keeps the whole anchor unit whichever way the drag goes. Example: anchor
    // {10,4}-{10,9} and head {10,12}-{10,15} give {10,4}-{10,15}.
    setRange(buffer, wholeCells(buffer, GridRange{std::min(anchor.start, head.start), std::max(anchor.end, head.end)}));
}

void GridSelection::clear()
{
    m_buffer = nullptr;
    m_start = m_end = Place{};
    m_anchorStart = m_anchorEnd = Place{};
    m_seen.clear();
}

void GridSelection::setRange(const Buffer& buffer, GridRange range)
{
    m_start = place(buffer, range.start);
    m_end = place(buffer, range.end);
    // The old snapshot is dropped first, so an empty range leaves nothing to compare.
    m_seen.clear();
    if (range.isEmpty())
        return;
    // Output writes only the screen's rows: the selected cells there are
    // what it may change.
    for (int l = std::max(range.start.line, buffer.yBase); l <= range.end.line; ++l) {
        const BufferLine* line = buffer.lines[l];
        if (!line)
            continue;
        const auto [first, last] = range.columnsOn(l, line->size());
        if (first < last)
            m_seen.push_back(seen(*line, place(buffer, {l, 0}).line, first, last));
    }
}

std::optional<GridRange> GridSelection::range(const Buffer& buffer) const
{
    if (isEmpty() || &buffer != m_buffer)
        return std::nullopt;
    const std::uint64_t dropped = buffer.lines.dropped();
    // The start's lines have been dropped. The end is checked against the ring's count below.
    if (m_start.line < dropped)
        return std::nullopt;
    GridRange range{{static_cast<int>(m_start.line - dropped), m_start.column},
                    {static_cast<int>(m_end.line - dropped), m_end.column}};
    if (range.end.line >= buffer.lines.count())
        return std::nullopt;
    return range;
}

std::string GridSelection::text(const Buffer& buffer) const
{
    const std::optional<GridRange> selected = range(buffer);
    return selected ? selectedText(buffer, *selected) : std::string();
}

bool GridSelection::keepAfterOutput(const Buffer& buffer)
{
    if (isEmpty())
        return false;
    // A failing range() means the selected lines left the ring.
    if (&buffer != m_buffer || buffer.cols != m_cols || buffer.rows != m_rows || !range(buffer)) {
        clear();
        return false;
    }
    const std::uint64_t dropped = buffer.lines.dropped();
    for (const SeenCells& before : m_seen) {
        const BufferLine* line = buffer.lines[static_cast<int>(before.line - dropped)];
        const int count = static_cast<int>(before.cells.size());
        // The line must still reach past every snapshotted cell before any of them is read.
        bool same = line && before.first + count <= line->size();
        std::size_t cluster = 0;
        for (int k = 0; same && k < count; ++k) {
            const int c = before.first + k;
            CharData cell = (*line)[c];
            if (cell.isCluster()) {
                const std::u32string_view scalars = line->scalars(c);
                same = cluster + scalars.size() < before.clusters.size() &&
                       before.clusters.compare(cluster, scalars.size(), scalars) == 0 &&
                       before.clusters[cluster + scalars.size()] == U'\0';
                cluster += scalars.size() + 1;
                cell.character = CharData::clusterFlag;
            }
            same = same && cell == before.cells[static_cast<std::size_t>(k)];
        }
        if (!same) {
            clear();
            return false;
        }
    }
    return true;
}

} // namespace orva
