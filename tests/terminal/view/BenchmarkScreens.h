#pragma once

// The screens the repaint benchmark draws, shared with the test that compares
// each of them pixel for pixel with an image made by the plain drawing path,
// and two more of text styles and grapheme clusters; a screen drawn by the
// painter alone, with no item and no window; and the helpers that size a view
// and fill it.

#include "terminal/TerminalPainter.h"
#include "terminal/TerminalRendererView.h"
#include "terminal/TerminalScreenImage.h"

#include <QCoreApplication>
#include <QPainter>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orva::testing {

// Plain ASCII, coloured and bold ASCII, Korean in two colours, Korean with a
// few emoji on each line, and a mix like claude's output (Korean, ASCII, box
// drawing, emoji, three colours).
enum class BenchmarkScreen { plain, varied, korean, emoji, mixed };

inline const char* benchmarkScreenName(BenchmarkScreen screen)
{
    switch (screen) {
    case BenchmarkScreen::plain:
        return "plain";
    case BenchmarkScreen::varied:
        return "varied";
    case BenchmarkScreen::korean:
        return "korean";
    case BenchmarkScreen::emoji:
        return "emoji";
    case BenchmarkScreen::mixed:
        return "mixed";
    }
    return "";
}

// The size of exactly cols x rows cells of `cellWidth` x `cellHeight` beside
// the scroll bar.
inline QSizeF gridSize(qreal cellWidth, qreal cellHeight, int cols, int rows)
{
    return QSizeF(cellWidth * cols + TerminalRendererView::scrollerWidth + 0.5, cellHeight * rows + 0.5);
}

// Sizes the view for exactly cols x rows cells beside the scroll bar.
inline void sizeViewToGrid(TerminalRendererView& view, int cols, int rows)
{
    view.setSize(gridSize(view.cellWidth(), view.cellHeight(), cols, rows));
}

// An emulator and its painter with the item's default font and colours, drawn
// onto any painter as the item draws its grid (the scroll bar is the item's).
class PaintedScreen {
public:
    PaintedScreen(int cols, int rows)
        : m_terminal(cols, rows, TerminalRendererView::scrollbackLines)
    {
    }
    Terminal& terminal() { return m_terminal; }
    TerminalPainter& painter() { return m_painter; }
    // The picture paintChanges() keeps.
    const TerminalScreenImage& screen() const { return m_screen; }
    int cols() const { return m_terminal.cols(); }
    int rows() const { return m_terminal.rows(); }
    void resize(int cols, int rows) { m_terminal.resize(cols, rows); }
    void feedText(std::string_view text)
    {
        m_terminal.feed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // What the item sized for this grid measures, scroll bar included.
    QSizeF size() const { return gridSize(m_painter.cellWidth(), m_painter.cellHeight(), cols(), rows()); }
    // The pixels left of the scroll bar, which the painter alone draws.
    QRect gridPixels() const
    {
        return QRect(0, 0, static_cast<int>(size().width() - TerminalRendererView::scrollerWidth),
                     size().toSize().height());
    }
    void paint(QPainter& painter)
    {
        m_painter.paint(painter, m_terminal.buffer(), TerminalPalette{}, size(), m_terminal.modes().cursorVisible);
        m_terminal.clearDirtyRange();
    }
    // The whole screen drawn afresh on an image of its size.
    QImage drawn()
    {
        QImage image(size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        return image;
    }
    // Brings the screen image up to date, as the item's frame does.
    const std::vector<int>& paintChanges()
    {
        const std::vector<int>& changed = m_screen.paintChanges(m_terminal.buffer(), TerminalPalette{}, size().toSize(),
                                                                1.0, m_terminal.modes().cursorVisible);
        m_terminal.clearDirtyRange();
        return changed;
    }
    int glyphTilesMadeInLastRepaint() const { return m_painter.glyphTilesMadeInLastRepaint(); }

private:
    Terminal m_terminal;
    TerminalPainter m_painter;
    TerminalScreenImage m_screen{m_painter};
};

// Feeds the text and runs the main loop until all of it is on the screen: a
// screenful is more than one turn may feed when the machine is busy, and the
// rest comes in later turns.
inline void feedWhole(TerminalRendererView& view, std::string_view text)
{
    view.feedText(text);
    while (view.pendingOutput() > 0)
        QCoreApplication::processEvents();
}

// Bold, italic, underline, strike-through, inverse, 256 and true colours,
// wide characters against both margins and emoji beside box drawing.
inline void fillStyleScreen(PaintedScreen& painted)
{
    painted.feedText("\x1B[1mbold\x1B[0m \x1B[3mitalic\x1B[0m \x1B[1;3mboth\x1B[0m \x1B[4munder 한글\x1B[0m "
                     "\x1B[9mstruck\x1B[0m \x1B[7minverse\x1B[0m \x1B[38;5;208;48;5;22m256\x1B[0m "
                     "\x1B[38;2;10;200;250;48;2;60;0;60mtrue\x1B[0m\r\n");
    painted.feedText("\x1B[1;33m한글 굵게\x1B[0m \x1B[3;36m기울임\x1B[0m \x1B[7;32m반전 ✅\x1B[0m ╭─┬─╮ 🎉🔧📋\r\n");
    painted.feedText("\x1B[3;38H터미널\x1B[4;1H\x1B[44m🎉 배경 \x1B[0m\x1B[5;1H\x1B[2m흐림\x1B[0m gjpqy_|");
    painted.feedText("\x1B[6;3H");
}

// Grapheme clusters as a terminal line shows them: combining marks, decomposed
// Hangul beside precomposed, emoji, a family, a flag, a keycap, a warning sign
// with its variation selector, a letter with two marks, and the cursor on a
// wide character.
inline void fillClusterScreen(PaintedScreen& painted)
{
    painted.feedText("cafe\xCC\x81 n\xCC\x83 \xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF "
                     "\xED\x95\x9C\xEA\xB8\x80 \xE2\x9C\x85 \xE2\x9D\x8C \xF0\x9F\x8E\x89 \xF0\x9F\x98\x80|\r\n");
    painted.feedText("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 "
                     "\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7 \xF0\x9F\x8F\x83\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F "
                     "1\xEF\xB8\x8F\xE2\x83\xA3 \xE2\x9A\xA0\xEF\xB8\x8F u\xCC\x88\xCC\xA3|\r\n");
    painted.feedText("\x1B[33m\xE2\x9C\x85 \xEC\x99\x84\xEB\xA3\x8C\x1B[0m \x1B[31m\xE2\x9D\x8C \xEC\x8B\xA4\xED\x8C\xA8\x1B[0m "
                     "\xF0\x9F\x9A\x80\x1B[3;4H");
}

inline void fillBenchmarkScreen(PaintedScreen& view, BenchmarkScreen screen)
{
    static const char* const syllables[] = {"한", "글", "터", "미", "널", "작", "업", "완", "료", "됨"};
    static const char* const emoji[] = {"✅", "🎉", "🔧", "📋"};
    std::string text;
    const int rows = view.rows();
    const int cols = view.cols();
    auto endRow = [&](int row) {
        if (row + 1 < rows)
            text += "\r\n";
    };
    switch (screen) {
    case BenchmarkScreen::korean:
        for (int row = 0; row < rows; ++row) {
            text += row % 2 ? "\x1B[33m" : "\x1B[0m";
            for (int col = 0; col + 1 < cols; col += 2)
                text += syllables[(row + col / 2) % 10];
            endRow(row);
        }
        break;
    case BenchmarkScreen::emoji:
        // An emoji takes two cells, as a syllable does; four per line among
        // the syllables.
        for (int row = 0; row < rows; ++row) {
            text += row % 2 ? "\x1B[33m" : "\x1B[0m";
            int col = 0;
            for (int n = 0; col + 1 < cols; ++n) {
                if (n % 14 == 3) {
                    text += emoji[(row + n) % 4];
                    col += 2;
                    continue;
                }
                text += syllables[(row + n) % 10];
                col += 2;
            }
            endRow(row);
        }
        break;
    case BenchmarkScreen::mixed:
        // A box-drawn panel, then answer lines in three colours.
        for (int row = 0; row < rows; ++row) {
            const bool boxEdge = row % 10 == 0 || row % 10 == 4;
            if (boxEdge) {
                text += "\x1B[36m";
                text += row % 10 == 0 ? "╭" : "╰";
                for (int col = 1; col + 1 < cols; ++col)
                    text += "─";
                text += row % 10 == 0 ? "╮" : "╯";
                text += "\x1B[0m";
            } else if (row % 10 < 4) {
                text += "\x1B[36m│\x1B[0m ";
                int col = 2;
                const std::string ascii = row % 2 ? " src/App.swift:42 " : " > npm run build ";
                text += "\x1B[1;32m" + ascii + "\x1B[0m";
                col += static_cast<int>(ascii.size());
                for (int n = 0; col + 3 < cols; ++n, col += 2)
                    text += syllables[(row + n) % 10];
                for (; col + 1 < cols; ++col)
                    text += ' ';
                text += "\x1B[36m│\x1B[0m";
            } else {
                text += row % 3 ? "\x1B[0m" : "\x1B[33m";
                text += emoji[row % 4];
                text += " 작업 ";
                int col = 8;
                for (int n = 0; col + 1 < cols; ++n) {
                    if (n % 6 == 5 && col + 10 <= cols) {
                        text += " Task.json";
                        col += 10;
                        continue;
                    }
                    text += syllables[(row * 3 + n) % 10];
                    col += 2;
                }
            }
            endRow(row);
        }
        break;
    case BenchmarkScreen::plain:
    case BenchmarkScreen::varied: {
        const bool colours = screen == BenchmarkScreen::varied;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                if (colours && col % 8 == 0)
                    text += "\x1B[" + std::to_string(30 + (row + col / 8) % 8) + (col % 16 == 0 ? ";1" : "") +
                            (col % 24 == 0 ? ";44" : "") + "m";
                text += static_cast<char>('!' + (row * 7 + col) % 90);
                if (colours && col % 8 == 7)
                    text += "\x1B[0m";
            }
            endRow(row);
        }
        break;
    }
    }
    view.feedText(text);
}

// A named screen on a 120 x 50 grid: a benchmark screen by its name, or
// "styles" (40 x 6) or "clusters" (40 x 3).
inline void fillScreen(PaintedScreen& painted, const std::string& name)
{
    if (name == "styles") {
        painted.resize(40, 6);
        fillStyleScreen(painted);
        return;
    }
    if (name == "clusters") {
        painted.resize(40, 3);
        fillClusterScreen(painted);
        return;
    }
    for (int screen = 0; screen <= static_cast<int>(BenchmarkScreen::mixed); ++screen) {
        if (name == benchmarkScreenName(static_cast<BenchmarkScreen>(screen)))
            fillBenchmarkScreen(painted, static_cast<BenchmarkScreen>(screen));
    }
}

} // namespace orva::testing
