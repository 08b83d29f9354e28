#pragma once

// Draws the visible lines of an emulator's buffer on a fixed-pitch grid with
// any QPainter: the cells' backgrounds, their glyphs (from the raw fonts of
// TerminalFonts, copied from glyph tiles where that draws the same pixels,
// shaped by Qt's text layout for clusters and characters no raw font has),
// underline and strike-through, and the cursor. It keeps the fonts, the glyph
// tiles and the working storage of a repaint between repaints; it knows
// nothing of items, windows or input. TerminalScreenImage keeps a picture it
// paints and repaints only what changed.

#include "terminal/GlyphTileCache.h"
#include "terminal/TerminalFonts.h"
#include "terminal/core/Buffer.h"
#include "terminal/core/Selection.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace orva {

// How one cell is drawn.
struct CellDrawAttributes {
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
};

// The colours the terminal's default foreground and background stand for:
// light grey on black unless the item is given others; and the background
// of the cells the person has selected (an indigo half as bright as the
// design's own), under their own text colours.
struct TerminalPalette {
    QColor foreground = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
    QColor background = QColor(Qt::black);
    QColor selection = QColor(47, 46, 115);
};

class TerminalPainter {
public:
    // How many phase classes, inks and tiles (each a small draw of a glyph)
    // one repaint makes however long they take, and the time it may go on
    // making more; the glyphs left over are drawn by Qt with the rest, and
    // get theirs in the next repaints. A tile is dearer than one glyph drawn
    // by Qt but pays for itself within a few dozen cells, so a repaint makes
    // as many as it has time for.
    static constexpr int leastGlyphWorkPerRepaint = 96;
    static constexpr qint64 glyphWorkBudgetNs = 4'000'000;

    TerminalPainter();
    TerminalPainter(const TerminalPainter&) = delete;
    TerminalPainter& operator=(const TerminalPainter&) = delete;

    QFont font() const { return m_fonts.font(); }
    // Takes a new font: the cell size follows it, the caches start afresh.
    void setFont(const QFont& font);
    // Counts the fonts set (TerminalFonts::generation()).
    int fontGeneration() const { return m_fonts.generation(); }
    qreal cellWidth() const { return m_fonts.cellWidth(); }
    qreal cellHeight() const { return m_fonts.cellHeight(); }

    CellDrawAttributes attributesForCell(const CharAttribute& attribute, const TerminalPalette& palette) const;

    // The cell the cursor stands on: both columns of a wide character.
    QRectF cursorRect(const Buffer& buffer) const;

    // How the cursor is drawn: a filled block while the terminal has the
    // keyboard, the block's outline in the same colour while it has not.
    void setCursorFilled(bool filled) { m_cursorFilled = filled; }
    bool cursorFilled() const { return m_cursorFilled; }
    // The cells drawn as selected (lines are indexes into the buffer's
    // ring), or none.
    void setSelection(std::optional<GridRange> selection) { m_selection = selection; }
    // The columns of screen row `row` drawn as selected, [first, second).
    std::pair<int, int> selectedColumns(const Buffer& buffer, int row, int length) const;

    // Draws the buffer's displayed lines (from yDisp) over `size` filled with
    // the palette's background, and the cursor when `cursorVisible` and the
    // buffer shows its live screen. A repaint of its own.
    void paint(QPainter& painter, const Buffer& buffer, const TerminalPalette& palette, QSizeF size,
               bool cursorVisible);

    // A repaint in parts: begins it (the glyph tiles' budget), then paints
    // rows firstRow..lastRow over `fill`, filled with the background: the
    // cells of columns [firstColumn, endColumn) only.
    void beginRepaint();
    void paintRows(QPainter& painter, const Buffer& buffer, const TerminalPalette& palette, QRectF fill,
                   bool cursorVisible, int firstRow, int lastRow, int firstColumn = 0,
                   int endColumn = std::numeric_limits<int>::max());

    // Glyph tiles and ink rectangles the last repaint made: 0 once every
    // glyph of the screen is known (for tests and benchmarks).
    int glyphTilesMadeInLastRepaint() const { return m_tiles.madeThisFrame(); }

private:
    // The colours of a stretch of cells, for the glyphs drawn in them.
    struct GlyphStyle {
        QColor color;
        QColor background;
        quint64 background64 = 0;
        // The tiles of these colours, once asked for in the repaint.
        GlyphTileCache::Colours* colours = nullptr;
    };
    // A glyph one cell draws from a raw font, in drawing order.
    struct GlyphItem {
        quint32 glyph;
        int style; // index into the repaint's styles
        std::int16_t col;
        std::int16_t row;
        std::int8_t span;
        std::int8_t source;
        std::int8_t variant;
        bool ordered; // drawn in order rather than copied from a tile
        bool inkKnown;
        // A glyph whose ink is not known stands near enough to meet this one's.
        bool nearUnknown;
        QRect ink; // device pixels it may change; empty when none or not known
        const GlyphTileCache::Tile* tile;
        std::uint64_t tileKey;
        int fractionX;
        int fractionY;
    };

    void paintCursor(QPainter& painter, const Buffer& buffer) const;
    static QColor resolve(const TerminalColor& color, bool isForeground, const TerminalPalette& palette);
    // Whether glyphs may be copied from tiles onto the painter's device, and
    // the whole-pixel offset of its transform.
    bool tileableTarget(QPainter& painter, QPoint& deviceOffset);
    // Finds the glyphs whose ink meets no other glyph's and lies on pixels of
    // their own background, to be copied from tiles; the others are drawn in
    // order.
    void classifyGlyphs(QPoint deviceOffset, const QImage& target, int cols, int rows,
                        const TerminalPalette& palette);

    TerminalFonts m_fonts;
    bool m_cursorFilled = true;
    std::optional<GridRange> m_selection;
    GlyphTileCache m_tiles;

    // A repaint's working lists, kept to save their allocations.
    std::vector<GlyphItem> m_glyphItems;
    std::vector<GlyphStyle> m_glyphStyles;
    std::vector<quint64> m_cellBackgrounds;
    std::vector<int> m_reachHeads;
    std::vector<int> m_colEdges;
    std::vector<int> m_rowEdges;
    std::vector<int> m_cellItems;
    std::vector<int> m_unknownInks;
    std::vector<std::size_t> m_reachingItems;
    // Reaching inks by cell: (item, next in the cell's list).
    std::vector<std::pair<std::size_t, int>> m_reach;
};

} // namespace orva
