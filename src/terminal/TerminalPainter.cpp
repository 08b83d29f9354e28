#include "terminal/TerminalPainter.h"

#include "terminal/core/CharacterProperties.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace orva {

namespace {

const std::array<QColor, 256>& paletteColors()
{
    static const std::array<QColor, 256> colors = [] {
        std::array<QColor, 256> result;
        for (int n = 0; n < 256; ++n) {
            const RgbColor c = colorForAnsi256(n);
            result[static_cast<std::size_t>(n)] = QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                                                                   static_cast<float>(c.blue), static_cast<float>(c.alpha));
        }
        return result;
    }();
    return colors;
}

// Copies a tile's rows into an image of 32-bit pixels at `to`.
void copyTile(const GlyphTileCache::Tile& tile, uchar* to, qsizetype bytesPerLine)
{
    const int width = tile.rect.width();
    const quint32* from = tile.pixels.data();
    for (int y = 0; y < tile.rect.height(); ++y, from += width, to += bytesPerLine) {
        auto* line = reinterpret_cast<quint32*>(to);
        int x = 0;
        // Four pixels at a time: a copy of a fixed size is a few moves.
        for (; x + 4 <= width; x += 4)
            std::memcpy(line + x, from + x, 16);
        for (; x < width; ++x)
            line[x] = from[x];
    }
}

// The device pixels where the cells of one axis (columns or rows) begin,
// each edge rounded to the nearest pixel; `count` + 1 edges, kept in `edges`.
class CellEdges {
public:
    CellEdges(std::vector<int>& edges, int count, qreal size, int offset)
        : m_edges(edges)
        , m_size(size)
        , m_offset(offset)
    {
        edges.resize(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i)
            edges[static_cast<std::size_t>(i)] = static_cast<int>(std::floor(size * i + 0.5)) + offset;
    }
    int operator[](int i) const { return m_edges[static_cast<std::size_t>(i)]; }
    int front() const { return m_edges.front(); }
    int back() const { return m_edges.back(); }
    // The cell whose pixels hold `pixel`, clamped to the grid.
    int cellAt(int pixel) const
    {
        const int last = static_cast<int>(m_edges.size()) - 2;
        int i = std::clamp(static_cast<int>((pixel - m_offset) / m_size), 0, last);
        while (i > 0 && pixel < (*this)[i])
            --i;
        while (i < last && pixel >= (*this)[i + 1])
            ++i;
        return i;
    }

private:
    const std::vector<int>& m_edges;
    qreal m_size;
    int m_offset;
};

} // namespace

TerminalPainter::TerminalPainter() = default;

void TerminalPainter::setFont(const QFont& font)
{
    m_fonts.setFont(font);
    m_tiles.clear();
}

QColor TerminalPainter::resolve(const TerminalColor& color, bool isForeground, const TerminalPalette& palette)
{
    switch (color.kind()) {
    case TerminalColor::Kind::ansi256:
        return paletteColors()[color.index()];
    case TerminalColor::Kind::trueColor:
        return QColor(color.red(), color.green(), color.blue());
    case TerminalColor::Kind::defaultColor:
        return isForeground ? palette.foreground : palette.background;
    case TerminalColor::Kind::defaultInvertedColor:
        return isForeground ? palette.background : palette.foreground;
    }
    return palette.foreground;
}

CellDrawAttributes TerminalPainter::attributesForCell(const CharAttribute& attribute,
                                                      const TerminalPalette& palette) const
{
    CellDrawAttributes result;
    result.bold = attribute.style.contains(CharacterStyle::bold);
    result.italic = attribute.style.contains(CharacterStyle::italic);
    result.foreground = resolve(attribute.foreground, true, palette);
    result.background = resolve(attribute.background, false, palette);
    if (attribute.style.contains(CharacterStyle::inverse))
        std::swap(result.foreground, result.background);
    // Faint text halfway between its colour and the background: claude, for
    // one, tells its own hints in the input box from the person's text so.
    if (attribute.style.contains(CharacterStyle::dim)) {
        const QColor& fg = result.foreground;
        const QColor& bg = result.background;
        result.foreground = QColor((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2, (fg.blue() + bg.blue()) / 2,
                                   fg.alpha());
    }
    result.underline = attribute.style.contains(CharacterStyle::underline);
    result.strikethrough = attribute.style.contains(CharacterStyle::strikethrough);
    return result;
}

QRectF TerminalPainter::cursorRect(const Buffer& buffer) const
{
    int column = buffer.x;
    int span = 1;
    if (const BufferLine* line = buffer.line(buffer.y); line && column < line->size()) {
        // On a wide character the cursor covers both its columns, as xterm
        // and tmux draw it, from either half.
        if ((*line)[column].width == 2) {
            span = 2;
        } else if ((*line)[column].width == 0 && column > 0 && (*line)[column - 1].width == 2) {
            column -= 1;
            span = 2;
        }
    }
    const qreal width = m_fonts.cellWidth();
    const qreal height = m_fonts.cellHeight();
    return QRectF(width * column, height * buffer.y, width * span, height);
}

void TerminalPainter::beginRepaint()
{
    m_tiles.beginFrame(glyphWorkBudgetNs, leastGlyphWorkPerRepaint);
}

void TerminalPainter::paint(QPainter& painter, const Buffer& buffer, const TerminalPalette& palette, QSizeF size,
                            bool cursorVisible)
{
    beginRepaint();
    paintRows(painter, buffer, palette, QRectF(QPointF(0, 0), size), cursorVisible, 0, buffer.rows - 1);
}

void TerminalPainter::paintRows(QPainter& painter, const Buffer& buffer, const TerminalPalette& palette, QRectF fill,
                                bool cursorVisible, int firstRow, int lastRow, int firstColumn, int endColumn)
{
    m_fonts.prepare();
    painter.fillRect(fill, palette.background);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    const int cols = buffer.cols;
    const int rows = buffer.rows;

    // Glyphs are copied from tiles when the painter draws whole rows
    // straight onto an image with whole-pixel offsets; otherwise every one is
    // drawn in order (for a few columns, as for an echo, that is less work
    // than readying the tiles' tables for the whole screen).
    QPoint deviceOffset;
    const bool tiles = firstColumn <= 0 && endColumn >= cols && tileableTarget(painter, deviceOffset);
    const auto* target = static_cast<const QImage*>(painter.device());
    // What each cell's background fill leaves, for the tiles: default where
    // nothing is filled.
    std::vector<quint64>& cellBackgrounds = m_cellBackgrounds;
    if (tiles)
        cellBackgrounds.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols),
                               static_cast<quint64>(palette.background.rgba64()));

    std::vector<GlyphItem>& glyphItems = m_glyphItems;
    glyphItems.clear();
    // Room for a glyph in every cell at once: grown a piece at a time, a
    // first full screen spent more on copying and faulting in the growing
    // list than on drawing.
    glyphItems.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    std::vector<GlyphStyle>& glyphStyles = m_glyphStyles;
    glyphStyles.clear();
    struct Fill {
        QRectF rect;
        QColor color;
        int row;
    };
    std::vector<Fill> fills;

    struct Deferred {
        QPointF origin;
        std::u32string_view scalars;
        int variant;
        bool emoji;
        QColor color;
    };
    std::vector<Deferred> deferred;
    struct Decoration {
        QRectF rect;
        QColor color;
    };
    std::vector<Decoration> decorations;

    for (int r = firstRow; r <= lastRow; ++r) {
        const BufferLine* line = buffer.lines[buffer.yDisp + r];
        if (!line)
            continue;
        const qreal top = m_fonts.cellHeight() * r;
        const qreal baseline = top + m_fonts.ascent();
        const int count = std::min(cols, line->size());
        // Selected cells are drawn on the selection's colour.
        const auto [selectedFirst, selectedLast] = selectedColumns(buffer, r, count);
        auto cellStyle = [&](const CharAttribute& attribute, bool selected) {
            CellDrawAttributes result = attributesForCell(attribute, palette);
            if (selected)
                result.background = palette.selection;
            return result;
        };

        CharAttribute lastAttribute;
        bool lastSelected = false;
        CellDrawAttributes style = attributesForCell(lastAttribute, palette);
        bool styleDefault = style.background == palette.background;

        // Background pass: equal neighbouring backgrounds in one fill.
        int fillStart = -1;
        int fillEnd = 0;
        QColor fillColor;
        auto flushFill = [&] {
            if (fillStart >= 0)
                fills.push_back({QRectF(m_fonts.cellWidth() * fillStart, top,
                                        m_fonts.cellWidth() * (fillEnd - fillStart), m_fonts.cellHeight()),
                                 fillColor, r});
            fillStart = -1;
        };
        const int columnFrom = std::max(firstColumn, 0);
        const int columnEnd = std::min(count, endColumn);
        for (int c = columnFrom; c < columnEnd; ++c) {
            const CharData& cell = line->cells[static_cast<std::size_t>(c)];
            if (cell.width == 0)
                continue;
            const bool selected = c >= selectedFirst && c < selectedLast;
            if (!(cell.attribute == lastAttribute) || selected != lastSelected) {
                lastAttribute = cell.attribute;
                lastSelected = selected;
                style = cellStyle(lastAttribute, selected);
                styleDefault = style.background == palette.background;
            }
            if (styleDefault) {
                flushFill();
                continue;
            }
            const int span = std::max<int>(cell.width, 1);
            if (tiles) {
                const auto background = static_cast<quint64>(style.background.rgba64());
                for (int k = c; k < std::min(c + span, cols); ++k)
                    cellBackgrounds[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(k)] = background;
            }
            if (fillStart >= 0 && fillEnd == c && fillColor == style.background) {
                fillEnd = c + span;
            } else {
                flushFill();
                fillStart = c;
                fillEnd = c + span;
                fillColor = style.background;
            }
        }
        flushFill();

        // Glyph pass: what each cell draws, in drawing order.
        lastAttribute = CharAttribute();
        lastSelected = false;
        style = attributesForCell(lastAttribute, palette);
        int styleIndex = -1;
        for (int c = columnFrom; c < columnEnd; ++c) {
            const CharData& cell = line->cells[static_cast<std::size_t>(c)];
            if (cell.width == 0)
                continue;
            const bool selected = c >= selectedFirst && c < selectedLast;
            if (!(cell.attribute == lastAttribute) || selected != lastSelected) {
                lastAttribute = cell.attribute;
                lastSelected = selected;
                style = cellStyle(lastAttribute, selected);
                styleIndex = -1;
            }
            const qreal x = m_fonts.cellWidth() * c;
            const int span = std::max<int>(cell.width, 1);
            if (style.underline)
                decorations.push_back({QRectF(x, baseline + m_fonts.underlinePos(), m_fonts.cellWidth() * span,
                                              m_fonts.lineWidth()),
                                       style.foreground});
            if (style.strikethrough)
                decorations.push_back({QRectF(x, baseline - m_fonts.strikeOutPos(), m_fonts.cellWidth() * span,
                                              m_fonts.lineWidth()),
                                       style.foreground});
            char32_t ch = cell.character;
            if (ch == U' ' || ch == 0)
                continue;
            // Decomposed Hangul (as macOS keeps file names) is drawn as the
            // syllable it spells, exactly as the precomposed one.
            if (cell.isCluster())
                ch = composedHangul(line->scalars(c)).value_or(ch);
            const int variant = (style.bold ? 1 : 0) | (style.italic ? 2 : 0);
            // A cluster is shaped whole; an emoji in two columns comes from the
            // colour emoji font (a text font may have a plain outline of it).
            if ((ch & CharData::clusterFlag) || (span == 2 && (characterProperties(ch) & characterEmojiPresentation))) {
                const std::u32string_view scalars = line->scalars(c);
                if (scalars.empty())
                    continue;
                const bool emoji = span == 2 && (characterProperties(scalars[0]) & characterEmojiPresentation);
                deferred.push_back({QPointF(x, baseline), scalars, variant, emoji, style.foreground});
                continue;
            }
            quint32 glyph = 0;
            const int source = m_fonts.glyphFor(variant, ch, glyph);
            if (source < 0) {
                deferred.push_back({QPointF(x, baseline), line->scalars(c), variant, false, style.foreground});
                continue;
            }
            if (styleIndex < 0 || glyphStyles[static_cast<std::size_t>(styleIndex)].color != style.foreground ||
                glyphStyles[static_cast<std::size_t>(styleIndex)].background != style.background) {
                glyphStyles.push_back({style.foreground, style.background, static_cast<quint64>(style.background.rgba64()),
                                       nullptr});
                styleIndex = static_cast<int>(glyphStyles.size()) - 1;
            }
            glyphItems.push_back({glyph, styleIndex, static_cast<std::int16_t>(c), static_cast<std::int16_t>(r),
                                  static_cast<std::int8_t>(span), static_cast<std::int8_t>(source),
                                  static_cast<std::int8_t>(variant), true, false, false, QRect(), nullptr, 0, 0, 0});
        }
    }

    if (tiles)
        classifyGlyphs(deviceOffset, *target, cols, rows, palette);

    // Row by row, as the plain path drew: the row's backgrounds (which cover
    // what the row above drew into it), the glyphs copied from tiles, then the
    // rest in order: a filled outline each for the fonts drawn that way, one
    // glyph run through Qt per stretch sharing font, source and colour for
    // the others.
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    glyphs.reserve(cols);
    positions.reserve(cols);
    int runSource = -1;
    int runVariant = 0;
    QColor runColor;
    auto flushGlyphs = [&] {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_fonts.source(runVariant, runSource).raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(runColor);
        painter.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        positions.clear();
    };
    std::size_t nextFill = 0;
    std::size_t nextGlyph = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (; nextFill < fills.size() && fills[nextFill].row == r; ++nextFill)
            painter.fillRect(fills[nextFill].rect, fills[nextFill].color);
        const std::size_t rowStart = nextGlyph;
        while (nextGlyph < glyphItems.size() && glyphItems[nextGlyph].row == r)
            ++nextGlyph;
        if (tiles) {
            // Straight into the image the painter draws on, which holds
            // everything drawn so far (the raster engine draws at once).
            auto* bits = const_cast<uchar*>(target->constBits());
            const qsizetype bytesPerLine = target->bytesPerLine();
            for (std::size_t i = rowStart; i < nextGlyph; ++i) {
                GlyphItem& item = glyphItems[i];
                if (item.ordered || item.ink.isEmpty())
                    continue;
                const GlyphTileCache::Tile* tile = item.tile;
                if (!tile) {
                    GlyphStyle& style = glyphStyles[static_cast<std::size_t>(item.style)];
                    if (!style.colours)
                        style.colours = m_tiles.colours(style.color, style.background);
                    const TerminalFonts::GlyphSource& source =
                        m_fonts.source(item.variant, item.source);
                    tile = m_tiles.makeTile(style.colours, source.raw, source.drawing, item.tileKey, item.glyph,
                                            item.fractionX, item.fractionY);
                }
                if (!tile) {
                    // Drawn in order with the rest: its ink meets no other glyph's.
                    item.ordered = true;
                    continue;
                }
                copyTile(*tile, bits + static_cast<qsizetype>(item.ink.top()) * bytesPerLine +
                                    static_cast<qsizetype>(item.ink.left()) * 4,
                         bytesPerLine);
            }
        }
        runSource = -1;
        for (std::size_t i = rowStart; i < nextGlyph; ++i) {
            const GlyphItem& item = glyphItems[i];
            if (!item.ordered)
                continue;
            const TerminalFonts::GlyphSource& source = m_fonts.source(item.variant, item.source);
            const QColor& color = glyphStyles[static_cast<std::size_t>(item.style)].color;
            const QPointF origin(m_fonts.cellWidth() * item.col, m_fonts.cellHeight() * item.row + m_fonts.ascent());
            if (source.drawing == GlyphDrawing::filledOutline) {
                // Outlines filled, as their tiles are made (see GlyphTileCache.h).
                flushGlyphs();
                runSource = -1;
                fillGlyphOutline(painter, m_fonts.glyphOutline(item.variant, item.source, item.glyph), origin, color);
                continue;
            }
            if (item.source != runSource || item.variant != runVariant || color != runColor) {
                flushGlyphs();
                runSource = item.source;
                runVariant = item.variant;
                runColor = color;
            }
            glyphs.append(item.glyph);
            positions.append(origin);
        }
        flushGlyphs();
    }

    // Characters no raw font has (colour emoji and the like) are shaped once
    // by Qt's text layout, which finds a font for them, and drawn as the
    // glyph runs it made.
    for (const Deferred& item : deferred) {
        painter.setPen(item.color);
        for (const QGlyphRun& run : m_fonts.shapedCharacter(item.variant, item.scalars, item.emoji))
            painter.drawGlyphRun(item.origin, run);
    }
    for (const Decoration& decoration : decorations)
        painter.fillRect(decoration.rect, decoration.color);

    // The cursor, only on the live screen.
    if (cursorVisible && buffer.yDisp == buffer.yBase && buffer.y >= firstRow && buffer.y <= lastRow)
        paintCursor(painter, buffer);
}

void TerminalPainter::paintCursor(QPainter& painter, const Buffer& buffer) const
{
    // Drawn over the character, which shows through.
    const QColor color(255, 255, 255, 178);
    const QRectF cell = cursorRect(buffer);
    if (m_cursorFilled) {
        painter.fillRect(cell, color);
        return;
    }
    // The outline: four bands one pixel wide that do not overlap, so that
    // every pixel of it is as bright as the filled block.
    const qreal line = 1;
    painter.fillRect(QRectF(cell.left(), cell.top(), cell.width(), line), color);
    painter.fillRect(QRectF(cell.left(), cell.bottom() - line, cell.width(), line), color);
    const QRectF side(0, cell.top() + line, line, cell.height() - 2 * line);
    painter.fillRect(side.translated(cell.left(), 0), color);
    painter.fillRect(side.translated(cell.right() - line, 0), color);
}

std::pair<int, int> TerminalPainter::selectedColumns(const Buffer& buffer, int row, int length) const
{
    if (!m_selection)
        return {0, 0};
    return m_selection->columnsOn(buffer.yDisp + row, length);
}

bool TerminalPainter::tileableTarget(QPainter& painter, QPoint& deviceOffset)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32)
        return false;
    if (image->devicePixelRatio() != 1.0 || painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || std::abs(transform.dx()) > 1e6 || std::abs(transform.dy()) > 1e6)
        return false;
    deviceOffset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    m_tiles.setFormat(format);
    return true;
}

void TerminalPainter::classifyGlyphs(QPoint deviceOffset, const QImage& target, int cols, int rows,
                                     const TerminalPalette& palette)
{
    std::vector<GlyphItem>& items = m_glyphItems;
    const qreal cellWidth = m_fonts.cellWidth();
    const qreal cellHeight = m_fonts.cellHeight();
    std::vector<GlyphStyle>& styles = m_glyphStyles;
    const std::vector<quint64>& cellBackgrounds = m_cellBackgrounds;
    const auto cellIndex = [cols](int row, int col) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    };

    // The cells' pixels: a background fill covers from each of its edges
    // rounded to the nearest pixel, so neighbouring cells share no pixel.
    const CellEdges colEdges(m_colEdges, cols, cellWidth, deviceOffset.x());
    const CellEdges rowEdges(m_rowEdges, rows, cellHeight, deviceOffset.y());

    // Where the glyphs of each column and row stand: whole pixel and fraction.
    struct Place {
        int pixel = 0;
        int fraction = -1; // none: not on the grid of fractions
    };
    std::vector<Place> colPlaces(static_cast<std::size_t>(cols));
    std::vector<Place> rowPlaces(static_cast<std::size_t>(rows));
    for (int c = 0; c < cols; ++c) {
        if (const auto split = GlyphTileCache::split(QPointF(cellWidth * c + deviceOffset.x(), 0)))
            colPlaces[static_cast<std::size_t>(c)] = Place{split->x, split->fractionX};
    }
    for (int r = 0; r < rows; ++r) {
        if (const auto split = GlyphTileCache::split(QPointF(0, cellHeight * r + m_fonts.ascent() + deviceOffset.y())))
            rowPlaces[static_cast<std::size_t>(r)] = Place{split->y, split->fractionY};
    }
    // The classes of those fractions for each font met, found as needed.
    struct FontPhases {
        int fontKey;
        std::vector<int> cols;
        std::vector<int> rows;
    };
    std::vector<FontPhases> fontPhases;
    constexpr int notFound = -2;
    auto phasesOf = [&](int fontKey) -> FontPhases& {
        for (FontPhases& phases : fontPhases) {
            if (phases.fontKey == fontKey)
                return phases;
        }
        fontPhases.push_back(FontPhases{fontKey, std::vector<int>(static_cast<std::size_t>(cols), notFound),
                                        std::vector<int>(static_cast<std::size_t>(rows), notFound)});
        return fontPhases.back();
    };
    auto classOf = [&](const TerminalFonts::GlyphSource& source, int fontKey, int axis, std::vector<int>& classes, int at,
                       const Place& place) {
        int& known = classes[static_cast<std::size_t>(at)];
        if (known == notFound)
            known = place.fraction < 0 ? -1 : m_tiles.phaseClass(source.raw, source.drawing, fontKey, axis, place.fraction);
        return known;
    };

    // Each glyph's ink, from its tile when one is made. A glyph is copied
    // from a tile only when its ink meets no other glyph's and the pixels
    // under it hold its background when it is copied; all the others are
    // drawn in the order the cells stand. Most glyphs keep inside their
    // own cell; those that reach beyond it are looked at closely, and no
    // glyph near one whose ink is not known yet is copied.
    std::vector<int>& cellItems = m_cellItems;
    cellItems.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), -1);
    const std::size_t stride = static_cast<std::size_t>(cols) + 1;
    std::vector<int>& unknown = m_unknownInks; // counts, then sums over the grid
    unknown.assign(static_cast<std::size_t>(rows + 1) * stride, 0);
    std::vector<std::size_t>& reaching = m_reachingItems;
    reaching.clear();
    bool anyUnknown = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        GlyphItem& item = items[i];
        GlyphStyle& style = styles[static_cast<std::size_t>(item.style)];
        const bool opaque = style.background.alpha() == 255;
        for (int k = item.col; k < std::min(item.col + item.span, cols); ++k)
            cellItems[cellIndex(item.row, k)] = static_cast<int>(i);
        const Place& x = colPlaces[static_cast<std::size_t>(item.col)];
        const Place& y = rowPlaces[static_cast<std::size_t>(item.row)];
        const int fontKey = item.variant * 16 + item.source;
        const TerminalFonts::GlyphSource& source = m_fonts.source(item.variant, item.source);
        FontPhases& phases = phasesOf(fontKey);
        const int classX = classOf(source, fontKey, 0, phases.cols, item.col, x);
        const int classY = classOf(source, fontKey, 1, phases.rows, item.row, y);
        if (classX >= 0 && classY >= 0) {
            item.tileKey = GlyphTileCache::glyphKey(fontKey, item.glyph, classX, classY);
            item.fractionX = x.fraction;
            item.fractionY = y.fraction;
            const QRect* ink = nullptr;
            if (opaque) {
                if (!style.colours)
                    style.colours = m_tiles.colours(style.color, style.background);
                item.tile = m_tiles.findTile(style.colours, item.tileKey);
                if (item.tile)
                    ink = &item.tile->rect;
            }
            if (!ink)
                ink = m_tiles.ink(source.raw, source.drawing, item.tileKey, item.glyph, item.fractionX, item.fractionY);
            if (ink) {
                item.inkKnown = true;
                item.ink = ink->isEmpty() ? QRect() : ink->translated(x.pixel, y.pixel);
            }
        }
        if (!item.inkKnown) {
            anyUnknown = true;
            ++unknown[static_cast<std::size_t>(item.row + 1) * stride + static_cast<std::size_t>(item.col + 1)];
            continue;
        }
        const bool inside =
            item.ink.isEmpty() ||
            (item.ink.left() >= colEdges[item.col] && item.ink.right() < colEdges[std::min(item.col + item.span, cols)] &&
             item.ink.top() >= rowEdges[item.row] && item.ink.bottom() < rowEdges[item.row + 1]);
        if (inside)
            // A tile is copied only onto the image (a part of the screen
            // may cut a cell at its edge).
            item.ordered = !opaque || !(item.ink.isEmpty() || target.rect().contains(item.ink));
        else
            reaching.push_back(i);
    }

    if (anyUnknown) {
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                const std::size_t at = static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
                unknown[at] += unknown[at - stride] + unknown[at - 1] - unknown[at - stride - 1];
            }
        }
        // How far an ink not known may reach, in cells.
        const int bandCols = static_cast<int>(std::ceil(cellHeight * 2 / cellWidth)) + 2;
        const int bandRows = 4;
        auto unknownNear = [&](const GlyphItem& item) {
            const auto at = [&](int r, int c) {
                return unknown[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)];
            };
            const int r0 = std::max(item.row - bandRows, 0);
            const int r1 = std::min(item.row + bandRows + 1, rows);
            const int c0 = std::max(item.col - bandCols, 0);
            const int c1 = std::min(item.col + item.span + bandCols, cols);
            return at(r1, c1) - at(r0, c1) - at(r1, c0) + at(r0, c0) > 0;
        };
        for (GlyphItem& item : items) {
            if (!item.ordered && unknownNear(item))
                item.ordered = true;
        }
        for (std::size_t i : reaching)
            items[i].nearUnknown = unknownNear(items[i]);
    }
    if (reaching.empty())
        return;

    // The reaching inks of each cell they cover, as lists through m_reach.
    std::vector<int>& heads = m_reachHeads;
    heads.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), -1);
    std::vector<std::pair<std::size_t, int>>& reach = m_reach;
    reach.clear();
    for (std::size_t i : reaching) {
        const QRect& ink = items[i].ink;
        const int r0 = rowEdges.cellAt(ink.top()), r1 = rowEdges.cellAt(ink.bottom());
        const int c0 = colEdges.cellAt(ink.left()), c1 = colEdges.cellAt(ink.right());
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                int& head = heads[cellIndex(r, c)];
                reach.emplace_back(i, head);
                head = static_cast<int>(reach.size()) - 1;
            }
        }
    }
    const auto defaultBackground = static_cast<quint64>(palette.background.rgba64());
    for (std::size_t i : reaching) {
        GlyphItem& item = items[i];
        const QRect& ink = item.ink;
        const GlyphStyle& style = styles[static_cast<std::size_t>(item.style)];
        // Copied only onto pixels inside the cells and the image.
        bool copy = !item.nearUnknown && style.background.alpha() == 255 && ink.left() >= colEdges.front() &&
                    ink.right() < colEdges.back() && ink.top() >= rowEdges.front() && ink.bottom() < rowEdges.back() &&
                    target.rect().contains(ink);
        // Two glyphs whose inks meet are both drawn in order.
        auto meet = [&](std::size_t j) {
            GlyphItem& other = items[j];
            if (j != i && !other.ink.isEmpty() && other.ink.intersects(ink)) {
                other.ordered = true;
                copy = false;
            }
        };
        const int r0 = rowEdges.cellAt(ink.top()), r1 = rowEdges.cellAt(ink.bottom());
        const int c0 = colEdges.cellAt(ink.left()), c1 = colEdges.cellAt(ink.right());
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = cellIndex(r, c);
                // Under the ink when the tile is copied: the cell's fill in
                // the rows drawn so far, the plain background below.
                if ((r <= item.row ? cellBackgrounds[cell] : defaultBackground) != style.background64)
                    copy = false;
                if (cellItems[cell] >= 0)
                    meet(static_cast<std::size_t>(cellItems[cell]));
                for (int at = heads[cell]; at >= 0; at = reach[static_cast<std::size_t>(at)].second)
                    meet(reach[static_cast<std::size_t>(at)].first);
            }
        }
        item.ordered = !copy;
    }
}


} // namespace orva
