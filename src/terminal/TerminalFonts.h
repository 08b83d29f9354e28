#pragma once

// The terminal's fonts, as the painter draws from them: the cell size of the
// main font, and per variant (regular, bold, italic, bold italic) the main
// font and its fallbacks as raw fonts, so that glyphs go straight onto the
// grid; the glyph each character takes, and for what no raw font has (and
// for grapheme clusters and emoji) the glyph runs Qt's text layout shapes.
// It knows nothing of cells' colours or of where glyphs are drawn.

#include "terminal/GlyphTileCache.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orva {

// The Hangul syllable a cluster of conjoining jamo spells (initial, vowel and
// an optional final, or a syllable and a final) as Unicode composes it, or
// none for any other cluster.
std::optional<char32_t> composedHangul(std::u32string_view jamo);

// Whether the font draws CFF or CFF2 outlines (which Qt blends with gamma
// correction), told from its 'maxp' table alone.
bool hasCffOutlines(const QRawFont& raw);

class TerminalFonts {
public:
    static constexpr int fontPixelSize = 13;

    // The terminal's own font: DejaVu Sans Mono, then the other monospace
    // families, at fontPixelSize.
    static QFont defaultFont();

    // A raw font glyphs are drawn from.
    struct GlyphSource {
        QRawFont raw;
        // Outlines Qt blends with gamma correction (CFF) are filled instead,
        // in tiles and in order alike.
        GlyphDrawing drawing = GlyphDrawing::glyphRun;
        std::array<quint32, 128> ascii{};
        std::array<bool, 128> asciiKnown{};
        std::unordered_map<char32_t, quint32> other;
    };

    TerminalFonts();
    TerminalFonts(const TerminalFonts&) = delete;
    TerminalFonts& operator=(const TerminalFonts&) = delete;

    QFont font() const { return m_font; }
    // Takes a new font: the cell size follows it, the caches start afresh and
    // the generation counts up.
    void setFont(const QFont& font);
    // Counts the fonts set, so that what was drawn with another can be told.
    int generation() const { return m_generation; }

    qreal cellWidth() const { return m_cellWidth; }
    qreal cellHeight() const { return m_cellHeight; }
    qreal ascent() const { return m_ascent; }
    qreal underlinePos() const { return m_underlinePos; }
    qreal strikeOutPos() const { return m_strikeOutPos; }
    qreal lineWidth() const { return m_lineWidth; }

    // Loads the raw fonts of every variant, once per font set.
    void prepare();
    // Glyph of `ch` in variant (1 bold, 2 italic): source index into
    // source() or -1 when no raw font has it. After prepare().
    int glyphFor(int variant, char32_t ch, quint32& glyph);
    const GlyphSource& source(int variant, int index) const
    {
        return m_sources[static_cast<std::size_t>(variant)][static_cast<std::size_t>(index)];
    }
    // A character no raw font has, a grapheme cluster of several scalars, or
    // an emoji (`emoji`: from the colour emoji font first), shaped by Qt's
    // text layout once: glyph runs relative to the baseline at its start.
    const std::vector<QGlyphRun>& shapedCharacter(int variant, std::u32string_view scalars, bool emoji);
    // Outline of a glyph of a filled font, by variant, source and glyph.
    const QPainterPath& glyphOutline(int variant, int source, quint32 glyph);

private:
    // A cached glyph: the glyph with the source index in the top byte, or
    // all ones for "no raw font has it".
    static constexpr quint32 noGlyph = 0xFFFFFFFFu;

    QFont m_font;
    int m_generation = 0;
    qreal m_cellWidth = 0;
    qreal m_cellHeight = 0;
    qreal m_ascent = 0;
    qreal m_underlinePos = 0;
    qreal m_strikeOutPos = 0;
    qreal m_lineWidth = 1;

    std::array<std::vector<GlyphSource>, 4> m_sources;
    std::array<QFont, 4> m_variantFonts;
    // The colour emoji font first, then the terminal's own families.
    QFont m_emojiFont;
    bool m_ready = false;
    std::unordered_map<std::u32string, std::vector<QGlyphRun>> m_shaped;
    std::unordered_map<std::uint64_t, QPainterPath> m_outlines;
};

} // namespace orva
