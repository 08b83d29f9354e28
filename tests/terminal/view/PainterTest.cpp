// The painter and its fonts, on an image with no item and no window: the
// colours of inverse and wide cells, the glyph each character takes
// (decomposed Hangul as its syllable, every character claude draws, emoji in
// colour), and how a font's outlines are told.
#include "ViewFixtures.h"
#include "terminal/TerminalFonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>

#include <algorithm>
#include <optional>
#include <string>

namespace orva {
namespace {

using testing::PaintedScreen;

QColor pixelAtCell(PaintedScreen& painted, const QImage& image, int col, int row)
{
    return image.pixelColor(static_cast<int>(painted.painter().cellWidth() * (col + 0.5)),
                            static_cast<int>(painted.painter().cellHeight() * (row + 0.5)));
}

TEST(TerminalPainter, InverseDefaultCellIsDarkTextOnLightGrey)
{
    PaintedScreen painted(80, 24);
    painted.feedText("\x1B[7m \xE2\x96\x88\x1B[0m");
    const QImage image = painted.drawn();
    const QColor cell = pixelAtCell(painted, image, 0, 0);
    EXPECT_NEAR(cell.red(), 230, 1);
    EXPECT_NEAR(cell.green(), 230, 1);
    EXPECT_NEAR(cell.blue(), 230, 1);
    // A full block in the inverted foreground (black) on the inverted background.
    EXPECT_EQ(pixelAtCell(painted, image, 1, 0), QColor(Qt::black));
    // Next to it the default background.
    EXPECT_EQ(pixelAtCell(painted, image, 5, 0), QColor(Qt::black));
    painted.feedText("\x1B[41m \x1B[0m");
    EXPECT_EQ(pixelAtCell(painted, painted.drawn(), 2, 0), QColor::fromRgbF(colorForAnsi256(1).red, 0, 0));
}

TEST(TerminalPainter, WideCharacterDrawnOnceFromItsLeftCell)
{
    PaintedScreen painted(80, 24);
    painted.feedText("\x1B[?25l\x1B[44m\xED\x95\x9C\x1B[0m");
    const QImage image = painted.drawn();
    const QColor blue = QColor::fromRgbF(colorForAnsi256(4).red, colorForAnsi256(4).green, colorForAnsi256(4).blue);
    const qreal cellWidth = painted.painter().cellWidth();
    // The background covers both columns.
    const int y = 0;
    EXPECT_EQ(image.pixelColor(1, y), blue);
    EXPECT_EQ(image.pixelColor(static_cast<int>(cellWidth * 2 - 1), y), blue);
    EXPECT_EQ(image.pixelColor(static_cast<int>(cellWidth * 2 + 1), y), QColor(Qt::black));
}

// Decomposed Hangul (as macOS keeps file names) is drawn as the syllable it
// spells, pixel for pixel as the precomposed one.
TEST(TerminalPainter, DecomposedHangulLooksLikeTheSyllable)
{
    struct Case {
        std::u32string jamo;
        std::optional<char32_t> syllable;
    };
    const Case cases[] = {
        {U"\u1112\u1161\u11AB", U'\uD55C'}, {U"\u1100\u1161", U'\uAC00'},   {U"\u1112\u1175\u11C2", U'\uD7A3'},
        {U"\u1100\u1100", std::nullopt},    {U"\u1100\u1161\u0301", std::nullopt}, {U"\u1100", std::nullopt},
        {U"\u1113\u1161", std::nullopt},    {U"e\u0301", std::nullopt},
        // A syllable of initial and vowel with a final after it.
        {U"\uAC00\u11A8", U'\uAC01'},      {U"\uD558\u11AB", U'\uD55C'},
        // Old Hangul (an archaic vowel, final, or a filler): no syllable.
        {U"\u1100\u1176", std::nullopt},    {U"\u1100\u1161\u11C3", std::nullopt},
        {U"\u115F\u1161", std::nullopt},    {U"\u1100\u1161\u11A8\u11A8", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composedHangul(c.jamo), c.syllable);

    PaintedScreen painted(20, 2);
    painted.feedText("\x1B[?25l\xED\x95\x9C");
    const QImage precomposed = painted.drawn();
    painted.feedText("\r\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB");
    ASSERT_EQ(painted.terminal().buffer().line(0)->scalars(0), U"\u1112\u1161\u11AB");
    EXPECT_EQ(painted.drawn(), precomposed);
}

// Every character the claude CLI drew in its recorded screens (its logo,
// box, prompt, footer and spinner) has a glyph in the terminal's fonts: none
// is drawn as the empty box of a character no font has.
TEST(TerminalPainter, ClaudesCharactersAllHaveAGlyph)
{
    PaintedScreen painted(4, 1);
    auto cell = [&](const std::string& text) {
        painted.feedText("\x1B[?25l\x1B[2J\x1B[H" + text);
        return painted.drawn().copy(0, 0, static_cast<int>(painted.painter().cellWidth()),
                                    static_cast<int>(painted.painter().cellHeight()));
    };
    // Private-use characters of plane 15: no font has them, so they show the
    // empty box (and the same one).
    const QImage missing = cell("\xF3\xB0\x80\x80");
    ASSERT_EQ(cell("\xF3\xB0\x80\x81"), missing);
    ASSERT_NE(cell("A"), missing);
    const QString drawn = QString::fromUtf8("·…←⎿⏵─│╭╮╯╰█▌▐▘▛▜▝●✔✳✻❯✢✶✽");
    for (const QChar ch : drawn) {
        SCOPED_TRACE(QString(ch).toStdString());
        EXPECT_NE(cell(QString(ch).toStdString()), missing);
    }
    // The test itself: a character no font has is told apart.
    EXPECT_EQ(cell("\xF4\x8F\xBF\xBC"), missing);
}

// Emoji come from the colour emoji font, also those a text font has a plain
// outline of (DejaVu Sans draws U+1F600 in one colour), and a joiner
// sequence is one picture.
TEST(TerminalPainter, EmojiAreDrawnInColour)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "Noto Color Emoji is not installed";
    PaintedScreen painted(20, 3);
    const qreal cellWidth = painted.painter().cellWidth();
    auto coloured = [&](const QImage& image, int column) {
        int pixels = 0;
        for (int y = 0; y < static_cast<int>(painted.painter().cellHeight()); ++y) {
            for (int x = static_cast<int>(cellWidth * column); x < static_cast<int>(cellWidth * (column + 2)); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()}) > 60)
                    ++pixels;
            }
        }
        return pixels;
    };
    for (const char* emoji : {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x8A", "\xF0\x9F\x9A\x80", "\xE2\x9C\x85",
                              "\xF0\x9F\x8F\x83\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F"}) {
        SCOPED_TRACE(emoji);
        painted.feedText(std::string("\x1B[?25l\x1B[2J\x1B[H") + emoji);
        EXPECT_GT(coloured(painted.drawn(), 0), 10);
    }
}

// The outline kind read from 'maxp' agrees with the presence of a CFF table,
// for the terminal's font and its fallbacks in each variant; fonts missing
// here are skipped.
TEST(TerminalFonts, CffOutlinesToldFromMaxp)
{
    int checked = 0;
    for (const char* family :
         {"DejaVu Sans Mono", "Noto Sans Mono CJK KR", "Noto Sans CJK KR", "DejaVu Sans", "Noto Color Emoji"}) {
        for (const bool bold : {false, true}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(TerminalFonts::fontPixelSize);
            font.setBold(bold);
            const QRawFont raw = QRawFont::fromFont(font);
            if (!raw.isValid() || raw.familyName() != QString::fromLatin1(family))
                continue;
            const bool cffTable = !raw.fontTable("CFF ").isEmpty() || !raw.fontTable("CFF2").isEmpty();
            EXPECT_EQ(hasCffOutlines(raw), cffTable) << family << (bold ? " bold" : "");
            ++checked;
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "none of the fonts is installed";
}

} // namespace
} // namespace orva
