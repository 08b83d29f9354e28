/*
 * Finds, for each character the terminal draws, a glyph in the main font or one of its fallbacks,
 * and keeps what it finds. setFont() takes a font, measures the cell and empties every cache.
 * prepare() then builds, for each of the four style variants, a list of raw fonts: the main font
 * first, then the fallback families that really load. glyphFor() searches that list in order and
 * caches the answer in the first source. glyphOutline() and shapedCharacter() cache filled
 * outlines and the runs Qt's layout shapes, and empty each cache once it grows too large.
 */
#include "terminal/TerminalFonts.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace orva {

std::optional<char32_t> composedHangul(std::u32string_view jamo)
{
    // A single scalar has nothing to compose with, so clusters shorter than two scalars return
    // early.
    if (jamo.size() < 2)
        return std::nullopt;
    // NFC composes what it can: an initial and a vowel become one UTF-16 unit, while a cluster
    // that does not compose stays longer than one unit.
    const QString composed = QString::fromUcs4(jamo.data(), static_cast<qsizetype>(jamo.size()))
                                 .normalized(QString::NormalizationForm_C);
    // One precomposed syllable, or the cluster stays as it is.
    if (composed.size() != 1 || composed[0].unicode() < 0xAC00 || composed[0].unicode() > 0xD7A3)
        return std::nullopt;
    return static_cast<char32_t>(composed[0].unicode());
}

bool hasCffOutlines(const QRawFont& raw)
{
    // Fonts with CFF or CFF2 outlines carry a version 0.5 'maxp' table (six
    // bytes), TrueType outlines a version 1.0 one. The 'CFF ' table itself is
    // most of a CJK font: copying it to see whether it is there read tens of
    // megabytes per font and left them resident.
    const QByteArray maxp = raw.fontTable("maxp");
    // An absent or short table fails the test, so such a font is drawn as a plain glyph run.
    return maxp.size() >= 4 && static_cast<unsigned char>(maxp[0]) == 0x00 &&
           static_cast<unsigned char>(maxp[1]) == 0x00 && static_cast<unsigned char>(maxp[2]) == 0x50 &&
           static_cast<unsigned char>(maxp[3]) == 0x00;
}

namespace {

// Families tried, in order, for characters the main font lacks. The last
// has the symbols no other one draws, such as the "⏵⏵" of claude's footer.
const QStringList& fallbackFamilies()
{
    // The order decides the result, since glyphFor() takes the first source whose glyph index is
    // not zero.
    static const QStringList families{QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("Noto Sans CJK KR"),
                                      QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols2")};
    return families;
}

} // namespace

QFont TerminalFonts::defaultFont()
{
    QFont font;
    // Qt tries these families in order, and the monospace style hint applies when none of them is
    // installed.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Mono"), QStringLiteral("Noto Sans Mono CJK KR"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // The size is set in pixels, so the cell metrics below are in pixels as well.
    font.setPixelSize(fontPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

TerminalFonts::TerminalFonts()
{
    setFont(defaultFont());
}

void TerminalFonts::setFont(const QFont& font)
{
    // Clearing m_ready makes the next prepare() build the sources again. Both caches are emptied
    // because their keys point into the old font's sources.
    m_font = font;
    m_ready = false;
    ++m_generation;
    m_shaped.clear();
    m_outlines.clear();
    const QFontMetricsF metrics(m_font);
    // The cell width is the advance of "M", which holds for every character only in a monospace
    // font.
    m_cellWidth = metrics.horizontalAdvance(QStringLiteral("M"));
    m_cellHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_underlinePos = metrics.underlinePos();
    m_strikeOutPos = metrics.strikeOutPos();
    // The line width is at least one pixel, so underlines and strike-throughs always show.
    m_lineWidth = std::max<qreal>(1.0, metrics.lineWidth());
}

void TerminalFonts::prepare()
{
    if (m_ready)
        return;
    // Putting the colour emoji family first lets the layout choose it before the terminal's own
    // families.
    m_emojiFont = m_font;
    m_emojiFont.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + m_font.families());
    // Bit 1 is bold and bit 2 italic: 0 regular, 1 bold, 2 italic, 3 bold italic, which is the
    // variant index the painter passes in.
    for (int variant = 0; variant < 4; ++variant) {
        QFont font = m_font;
        font.setBold(variant & 1);
        font.setItalic(variant & 2);
        m_variantFonts[static_cast<std::size_t>(variant)] = font;
        auto& sources = m_sources[static_cast<std::size_t>(variant)];
        sources.clear();
        auto drawingOf = [](const QRawFont& raw) {
            return hasCffOutlines(raw) ? GlyphDrawing::filledOutline : GlyphDrawing::glyphRun;
        };
        GlyphSource main;
        // The main font is always index 0, even when it is not valid. glyphFor() keeps its cache
        // in front(), so the list is never empty.
        main.raw = QRawFont::fromFont(font);
        main.drawing = drawingOf(main.raw);
        sources.push_back(std::move(main));
        for (const QString& family : fallbackFamilies()) {
            QFont fallback(family);
            // A font sized in points reports a pixel size of -1, so the fallbacks then use
            // fontPixelSize.
            fallback.setPixelSize(m_font.pixelSize() > 0 ? m_font.pixelSize() : fontPixelSize);
            fallback.setBold(variant & 1);
            fallback.setItalic(variant & 2);
            GlyphSource source;
            source.raw = QRawFont::fromFont(fallback);
            source.drawing = drawingOf(source.raw);
            // A family that is not installed comes back as whatever font the system substitutes,
            // so only a source that really has the family is kept.
            if (source.raw.isValid() && source.raw.familyName() == family)
                sources.push_back(std::move(source));
        }
    }
    m_ready = true;
}

int TerminalFonts::glyphFor(int variant, char32_t ch, quint32& glyph)
{
    auto& sources = m_sources[static_cast<std::size_t>(variant)];
    // Converts the character to UTF-16 and tries the valid sources in order. A glyph index of 0
    // means the font lacks the character, and the search goes on to the next source.
    auto lookup = [&](int& sourceOut, quint32& glyphOut) {
        QChar units[2];
        int length = 1;
        if (ch > 0xFFFF) {
            units[0] = QChar::highSurrogate(ch);
            units[1] = QChar::lowSurrogate(ch);
            length = 2;
        } else {
            units[0] = QChar(static_cast<char16_t>(ch));
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (!sources[i].raw.isValid())
                continue;
            quint32 indexes[2] = {0, 0};
            int count = 2;
            // count is passed in as the room in indexes (2) and comes back as the number of glyphs
            // written.
            if (sources[i].raw.glyphIndexesForChars(units, length, indexes, &count) && count >= 1 && indexes[0] != 0) {
                sourceOut = static_cast<int>(i);
                glyphOut = indexes[0];
                return;
            }
        }
        sourceOut = -1;
        glyphOut = 0;
    };
    // Cached in the main source's tables.
    GlyphSource& cache = sources.front();
    quint32 packed;
    // ASCII is cached in fixed arrays with a flag for "looked up", everything else in a hash map.
    // A miss is cached as noGlyph, so a character no source has is searched for only once.
    if (ch < 128) {
        if (!cache.asciiKnown[ch]) {
            int source;
            quint32 g;
            lookup(source, g);
            // The source index goes in the top byte and the glyph in the low 24 bits: source 2
            // with glyph 0x1234 packs to 0x02001234.
            cache.ascii[ch] = source < 0 ? noGlyph : (static_cast<quint32>(source) << 24) | g;
            cache.asciiKnown[ch] = true;
        }
        packed = cache.ascii[ch];
    } else {
        auto it = cache.other.find(ch);
        if (it == cache.other.end()) {
            int source;
            quint32 g;
            lookup(source, g);
            it = cache.other.emplace(ch, source < 0 ? noGlyph : (static_cast<quint32>(source) << 24) | g).first;
        }
        packed = it->second;
    }
    if (packed == noGlyph)
        return -1;
    glyph = packed & 0x00FFFFFFu;
    return static_cast<int>(packed >> 24);
}

const QPainterPath& TerminalFonts::glyphOutline(int variant, int source, quint32 glyph)
{
    // The font key takes the upper 32 bits and the glyph the lower: variant 3 with source 2 gives
    // 3*16+2 = 50. The key is unique only while the source index stays below 16.
    const std::uint64_t key = (static_cast<std::uint64_t>(variant * 16 + source) << 32) | glyph;
    auto it = m_outlines.find(key);
    if (it != m_outlines.end())
        return it->second;
    // At 8192 entries the whole map is cleared instead of evicting single entries. A returned
    // reference lasts until the map is cleared, here or by setFont().
    if (m_outlines.size() >= 8192)
        m_outlines.clear();
    const QRawFont& raw = m_sources[static_cast<std::size_t>(variant)][static_cast<std::size_t>(source)].raw;
    return m_outlines.emplace(key, raw.pathForGlyph(glyph)).first->second;
}

const std::vector<QGlyphRun>& TerminalFonts::shapedCharacter(int variant, std::u32string_view scalars, bool emoji)
{
    // The key: the scalars, then the variant and the font choice.
    std::u32string key(scalars);
    // The marker lies above the last Unicode scalar (0x10FFFF), so it cannot collide with text.
    // For example, variant 1 with emoji gives 0x110003.
    key.push_back(static_cast<char32_t>(0x110000 + variant * 2 + (emoji ? 1 : 0)));
    auto it = m_shaped.find(key);
    if (it != m_shaped.end())
        return it->second;
    QString text;
    for (const char32_t character : scalars) {
        if (character > 0xFFFF) {
            text.append(QChar::highSurrogate(character));
            text.append(QChar::lowSurrogate(character));
        } else {
            text.append(QChar(static_cast<char16_t>(character)));
        }
    }
    // The text is laid out with no width set, so the one line created holds all of it.
    QTextLayout layout(text, emoji ? m_emojiFont : m_variantFonts[static_cast<std::size_t>(variant)]);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<QGlyphRun> runs;
    if (line.isValid()) {
        // Positions relative to the baseline at the text's start.
        const QPointF baseline(0, line.ascent());
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p -= baseline;
            run.setPositions(positions);
            runs.push_back(run);
        }
    }
    // The same rule as the outline cache: at 4096 entries everything is dropped.
    if (m_shaped.size() >= 4096)
        m_shaped.clear();
    return m_shaped.emplace(std::move(key), std::move(runs)).first->second;
}

} // namespace orva
