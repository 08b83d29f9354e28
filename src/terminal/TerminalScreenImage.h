#pragma once

// The picture of the terminal's screen a frame shows, kept from frame to
// frame and repainted only where it changed: after a change of size, colours
// or font all of it, otherwise the rows whose cells or cursor changed and the
// rows their glyphs reach; where the cells changed in a few columns only (a
// typed key's echo), only those columns and the ones their glyphs reach, in a
// small picture of their own copied in. It tells which rows' pixels changed
// and how far across. The painter draws; this keeps and compares.

#include "terminal/TerminalPainter.h"
#include "terminal/core/Buffer.h"
#include "terminal/core/CharData.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orva {

class TerminalScreenImage {
public:
    // Painted by `painter`, which outlives it.
    explicit TerminalScreenImage(TerminalPainter& painter);
    TerminalScreenImage(const TerminalScreenImage&) = delete;
    TerminalScreenImage& operator=(const TerminalScreenImage&) = delete;

    // Brings the image (pixelSize device pixels, for an item of that size
    // divided by devicePixelRatio) up to date with the buffer.
    // Returns the rows whose cells or cursor changed and the rows around
    // them whose pixels changed, in order (all rows when all of it was
    // painted; none when nothing changed).
    const std::vector<int>& paintChanges(const Buffer& buffer, const TerminalPalette& palette, QSize pixelSize,
                                         qreal devicePixelRatio, bool cursorVisible);
    // For each row the last paintChanges returned, in the same order: the
    // device pixels across [first, second) outside which its pixels did not
    // change (the whole width but for a change painted in a few columns).
    const std::vector<std::pair<int, int>>& changedSpans() const { return m_changedSpans; }
    // The picture, and the device pixels of one row of it (the first from
    // the top of the image, the last to its bottom).
    const QImage& image() const { return m_screen; }
    QRect rowPixels(int row) const;

private:
    // What a screen row shows, to tell whether it changed.
    struct RowState {
        bool present = false;
        std::vector<CharData> cells;
        std::u32string clusters;
        int cursorColumn = -1;
        int cursorSpan = 0;
        bool cursorFilled = true;
        // The columns drawn as selected, [selectedFirst, selectedLast).
        int selectedFirst = 0;
        int selectedLast = 0;
        bool operator==(const RowState& other) const;
    };
    RowState rowState(const Buffer& buffer, int row, bool cursorShown) const;
    // Whether screen row `row` still shows `state` (what rowState() would
    // make), found without making it.
    bool rowUnchanged(const Buffer& buffer, int row, bool cursorShown, const RowState& state) const;
    // The columns [first, end) whose drawing differs between two states of a
    // row (end may pass the last column: a cursor waiting to wrap).
    std::pair<int, int> changedColumns(const RowState& before, const RowState& after) const;
    // How many columns a glyph's ink may reach beyond its cells.
    int inkReachColumns() const;
    // Where a row's pixels begin in the image.
    int rowEdge(int row) const;
    // Where a column's pixels begin in the image (its left edge for 0 or
    // less, its right edge past the last column).
    int columnEdge(int column) const;
    // Paints rows paintFirst..paintLast, columns [paintFrom, paintTo), in a
    // picture of their own, and copies columns [copyFrom, copyTo) of rows
    // compareFirst..compareLast into the image where they differ; adds those
    // rows, and the rows of stretchFirst..stretchLast whose cells changed, to
    // the changed rows.
    void paintPart(const Buffer& buffer, const TerminalPalette& palette, bool cursorVisible, int paintFirst,
                   int paintLast, int paintFrom, int paintTo, int compareFirst, int compareLast, int copyFrom,
                   int copyTo, int stretchFirst, int stretchLast);

    TerminalPainter& m_painter;
    QImage m_screen;
    qreal m_devicePixelRatio = 1;
    int m_screenCols = 0;
    TerminalPalette m_palette;
    int m_fontGeneration = -1;
    std::vector<RowState> m_rowStates;
    std::vector<int> m_changedRows;
    std::vector<std::pair<int, int>> m_changedSpans;
    // A repaint's rows whose cells changed, and their changed columns.
    std::vector<char> m_rowChanged;
    std::vector<std::pair<int, int>> m_rowChangedColumns;
    // Where a part of some rows is painted before it is copied into the
    // image (grown as needed, kept between repaints, and with it the paint
    // engine Qt keeps for it).
    QImage m_part;
    // The image's rows as they were before a repaint, for the rows whose
    // cells did not change (kept between repaints, so that a repaint does not
    // take fresh memory for them). Not cleared when made: only the rows
    // saved are ever read.
    std::unique_ptr<uchar[]> m_rowsBefore;
    std::size_t m_rowsBeforeBytes = 0;
};

} // namespace orva
