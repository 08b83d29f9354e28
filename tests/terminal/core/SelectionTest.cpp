#include "TerminalTestSupport.h"
#include "terminal/core/Paste.h"
#include "terminal/core/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orva {
namespace {

const std::string CSI = "\x1b[";
const std::string GA = "\xEA\xB0\x80";  // 가, two columns
const std::string NA = "\xEB\x82\x98";  // 나
const std::string DA = "\xEB\x8B\xA4";  // 다
const std::string E_ACUTE = "e\xCC\x81"; // e and a combining acute accent: one cell
const std::string CODER = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"; // woman, ZWJ, laptop: one cell of two columns

GridRange range(int startLine, int startColumn, int endLine, int endColumn)
{
    return GridRange{{startLine, startColumn}, {endLine, endColumn}};
}

TEST(SelectionText, TextOfTheSelectedCells)
{
    struct Case {
        const char* name;
        std::string input;
        GridRange selected;
        std::string text;
        int cols = 12;
    };
    const std::vector<Case> cases = {
        {"part of a row", "hello world", range(0, 0, 0, 5), "hello"},
        {"the middle of a row", "hello world", range(0, 6, 0, 9), "wor"},
        {"blanks at the end of a row are not text", "ab", range(0, 0, 0, 12), "ab"},
        {"blanks with text after them on the row are", "a  b", range(0, 0, 0, 3), "a  "},
        {"rows end with a line feed", "one\r\ntwo", range(0, 0, 1, 12), "one\ntwo"},
        {"an empty row between", "a\r\n\r\nb", range(0, 0, 2, 1), "a\n\nb"},
        {"into the next row's start", "one\r\ntwo", range(0, 0, 1, 0), "one\n"},
        {"a row that wrapped joins the next", "abcdefghijklmn", range(0, 0, 1, 12), "abcdefghijklmn"},
        {"blanks where a row wrapped are kept", "abcdefghijk lm", range(0, 6, 1, 12), "ghijk lm"},
        {"wide characters once each", GA + NA + DA, range(0, 0, 0, 6), GA + NA + DA},
        {"a wide character from its right half", GA + NA, range(0, 1, 0, 3), GA + NA},
        {"combining characters with their base", E_ACUTE + "x", range(0, 0, 0, 1), E_ACUTE},
        {"an emoji sequence whole", "a" + CODER + "b", range(0, 0, 0, 4), "a" + CODER + "b"},
        {"Korean and ASCII mixed over two rows", GA + " ok\r\n" + NA + DA, range(0, 0, 1, 4),
         GA + " ok\n" + NA + DA},
        {"an empty range", "hello", range(0, 2, 0, 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t(c.cols, 4, 100);
        t.feedText(c.input);
        EXPECT_EQ(selectedText(t.buffer(), c.selected), c.text);
    }
}

TEST(SelectionText, ScrollBackLinesAreSelectedByTheirPlaceInTheRing)
{
    Terminal t(20, 5, 100);
    for (int i = 0; i < 30; ++i)
        t.feedText("line " + std::to_string(i) + "\r\n");
    // Lines 0 to 25 are in the scroll-back, the screen starts at 26.
    ASSERT_EQ(t.buffer().yBase, 26);
    EXPECT_EQ(selectedText(t.buffer(), range(0, 0, 2, 20)), "line 0\nline 1\nline 2");
    // From the scroll-back onto the screen.
    EXPECT_EQ(selectedText(t.buffer(), range(25, 5, 27, 20)), "25\nline 26\nline 27");
}

TEST(SelectionUnits, WordsAndLines)
{
    struct Case {
        const char* name;
        std::string input;
        GridPoint cell;
        std::string word;
        int cols = 20;
    };
    const std::vector<Case> cases = {
        {"a path with its slashes and dots", "cd /usr/lo.cal/bin;", {0, 8}, "/usr/lo.cal/bin"},
        {"an address with its colon", "see https://x.y/a-b ok", {0, 6}, "https://x.y/a-b"},
        {"a bracket alone", "f(x)", {0, 1}, "("},
        {"a run of blanks", "a    b", {0, 3}, "    "},
        {"a Korean word", GA + NA + DA + " ok", {0, 2}, GA + NA + DA},
        {"a Korean word from a right half", GA + NA + DA + " ok", {0, 3}, GA + NA + DA},
        {"a word that wraps", "xx abcdefghijklmnopqrstu yy", {1, 1}, "abcdefghijklmnopqrstu"},
        {"a word within a box", "\xE2\x94\x82word\xE2\x94\x82", {0, 2}, "word"},
        {"a word with a combining mark", "caf" + E_ACUTE + " x", {0, 1}, "caf" + E_ACUTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t(c.cols, 4, 100);
        t.feedText(c.input);
        EXPECT_EQ(selectedText(t.buffer(), wordAt(t.buffer(), c.cell.line, c.cell.column)), c.word);
    }

    // A line as written: the rows it wrapped onto, from any of them.
    Terminal t(10, 4, 100);
    t.feedText("first\r\n" + std::string(15, 'x') + " end\r\nlast");
    for (const int row : {1, 2}) {
        const GridRange line = lineAt(t.buffer(), row);
        EXPECT_EQ(line, range(1, 0, 2, 10));
        EXPECT_EQ(selectedText(t.buffer(), line), std::string(15, 'x') + " end");
    }
    EXPECT_EQ(selectedText(t.buffer(), lineAt(t.buffer(), 0)), "first");
}

// A sentence of Korean words, written on one line with no line break of its
// own: 먼저(0-3) (4) 하나씩(5-10) (11) 확인해(12-17) (18) 주세요.(19-25).
const std::string SENTENCE = "\xEB\xA8\xBC\xEC\xA0\x80 \xED\x95\x98\xEB\x82\x98\xEC\x94\xA9 "
                             "\xED\x99\x95\xEC\x9D\xB8\xED\x95\xB4 \xEC\xA3\xBC\xEC\x84\xB8\xEC\x9A\x94.";
const std::vector<std::string> SENTENCE_WORDS = {
    "\xEB\xA8\xBC\xEC\xA0\x80", "\xED\x95\x98\xEB\x82\x98\xEC\x94\xA9", "\xED\x99\x95\xEC\x9D\xB8\xED\x95\xB4",
    "\xEC\xA3\xBC\xEC\x84\xB8\xEC\x9A\x94."};

// The rows of the sentence at `cols` columns (at least two): it starts on
// row 1, between a line before and a line after it.
struct WrappedSentence {
    explicit WrappedSentence(int cols)
        : terminal(cols, 12, 100)
    {
        terminal.feedText("up\r\n" + SENTENCE + "\r\nafter");
        const Buffer& b = terminal.buffer();
        last = 1;
        while (b.lines[last + 1]->isWrapped)
            ++last;
    }
    Terminal terminal;
    int last = 1;
};

TEST(SelectionWrapped, AWideCharacterThatMovesToTheNextRowStaysOnItsLine)
{
    struct Case {
        const char* name;
        int cols;
        // The rows the sentence takes and those whose last column a wide
        // character did not fit in (left blank).
        int rows;
        std::vector<int> blankLastColumn;
    };
    const std::vector<Case> cases = {
        {"all on one row", 30, 1, {}},
        {"a wide character in exactly the last two columns", 14, 2, {}},
        {"one column short: the last column left blank", 15, 2, {1}},
        {"one column short after a blank of the text", 13, 3, {1}},
        {"across several rows, blank last columns among them", 5, 6, {2, 5}},
        {"a wide character a row, most of them one column short", 3, 11, {1, 3, 4, 6, 7, 9, 10}},
        {"two columns: one wide character a row, a blank before three of them", 2, 15, {3, 7, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrappedSentence w(c.cols);
        const Buffer& b = w.terminal.buffer();
        ASSERT_EQ(w.last, c.rows);
        for (int l = 1; l <= w.last; ++l) {
            SCOPED_TRACE("row " + std::to_string(l));
            EXPECT_EQ(b.lines[l]->isWrapped, l > 1);
            const bool blank = std::find(c.blankLastColumn.begin(), c.blankLastColumn.end(), l) !=
                               c.blankLastColumn.end();
            // The premise of the case: a wide character came from this row's last column.
            if (l < w.last) {
                EXPECT_EQ(b.lines[l + 1]->wrapColumn, blank ? c.cols - 1 : c.cols);
            }
            // A triple click on any row: the whole line, no line break at a
            // wrap and no blank for a column a wide character left.
            GridSelection line;
            line.begin(b, {l, 0}, GridSelection::Unit::line);
            EXPECT_EQ(line.text(b), SENTENCE);
        }
        EXPECT_FALSE(b.lines[w.last + 1]->isWrapped);

        // A double click on any cell of a word: the word, across the rows it
        // is on.
        int word = 0;
        for (int l = 1; l <= w.last; ++l) {
            for (int col = 0; col < c.cols; ++col) {
                const std::u32string_view scalars = b.lines[l]->scalars(col);
                if (scalars.empty() || scalars[0] == U' ')
                    continue;
                SCOPED_TRACE("row " + std::to_string(l) + " column " + std::to_string(col));
                GridSelection selection;
                selection.begin(b, {l, col}, GridSelection::Unit::word);
                const std::string text = selection.text(b);
                EXPECT_TRUE(std::find(SENTENCE_WORDS.begin(), SENTENCE_WORDS.end(), text) != SENTENCE_WORDS.end())
                    << text;
                ++word;
            }
        }
        EXPECT_GT(word, 0);
        // Each word from its first cell, whichever row.
        GridSelection words;
        words.begin(b, {1, 0}, GridSelection::Unit::word);
        EXPECT_EQ(words.text(b), SENTENCE_WORDS[0]);
        // Extended by words to the last cell: the sentence.
        int end = c.cols - 1;
        while (end > 0 && b.lines[w.last]->at(end).character == U' ')
            --end;
        words.extend(b, {w.last, end});
        EXPECT_EQ(words.text(b), SENTENCE);

        // A drag from the first cell of the line to the end of its last row,
        // and from the line before into the line after.
        GridSelection drag;
        drag.begin(b, {1, 0}, GridSelection::Unit::cell);
        drag.extend(b, {w.last, c.cols});
        EXPECT_EQ(drag.text(b), SENTENCE);
        drag.begin(b, {0, 1}, GridSelection::Unit::cell);
        drag.extend(b, {w.last + 1, 2});
        EXPECT_EQ(drag.text(b), "p\n" + SENTENCE + "\naf");
    }
}

TEST(SelectionWrapped, EachWordAcrossTheWrap)
{
    // 확인해 over the wrap at 14 columns (확 the last two columns) and at 15
    // (인 does not fit in the last column), 하나씩 at 5 columns (씩 moves to
    // the third row).
    struct Case {
        const char* name;
        int cols;
        GridPoint click;
        std::string word;
    };
    const std::vector<Case> cases = {
        {"the part before an exact fit", 14, {1, 12}, SENTENCE_WORDS[2]},
        {"the part after an exact fit", 14, {2, 0}, SENTENCE_WORDS[2]},
        {"the part before a blank last column", 15, {1, 12}, SENTENCE_WORDS[2]},
        {"the part after a blank last column", 15, {2, 2}, SENTENCE_WORDS[2]},
        {"three rows down", 5, {3, 0}, SENTENCE_WORDS[1]},
        {"the blank last column itself is a blank, not the words beside it", 15, {1, 14}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrappedSentence w(c.cols);
        const GridRange word = wordAt(w.terminal.buffer(), c.click.line, c.click.column);
        EXPECT_EQ(selectedText(w.terminal.buffer(), word), c.word);
    }
}

TEST(SelectionWrapped, ALineStaysWholeWhenTheScreenIsResized)
{
    // The sentence at 15 columns (the last column of its first row left
    // blank), then narrower by that column and wider: the grid keeps each
    // row's cells where they are, and the copy of the line is the sentence
    // each time, with no blank for the column or the ones a wider grid adds.
    WrappedSentence w(15);
    for (const int cols : {14, 15, 40, 20}) {
        SCOPED_TRACE(cols);
        w.terminal.resize(cols, 12);
        const Buffer& b = w.terminal.buffer();
        for (const int row : {1, 2}) {
            GridSelection line;
            line.begin(b, {row, 0}, GridSelection::Unit::line);
            EXPECT_EQ(line.text(b), SENTENCE);
        }
        EXPECT_EQ(selectedText(b, wordAt(b, 2, 0)), SENTENCE_WORDS[2]);
        EXPECT_EQ(selectedText(b, wordAt(b, 1, 12)), SENTENCE_WORDS[2]);
    }
    // Text written past the old wrap column after the grid grew is part of
    // the line.
    w.terminal.feedText("\x1b[2;16Hxy");
    EXPECT_EQ(selectedText(w.terminal.buffer(), lineAt(w.terminal.buffer(), 1)),
              "\xEB\xA8\xBC\xEC\xA0\x80 \xED\x95\x98\xEB\x82\x98\xEC\x94\xA9 \xED\x99\x95 xy"
              "\xEC\x9D\xB8\xED\x95\xB4 \xEC\xA3\xBC\xEC\x84\xB8\xEC\x9A\x94.");
}

TEST(GridSelectionTest, DragsByCellsWordsAndLines)
{
    Terminal t(20, 4, 100);
    t.feedText("alpha beta gamma\r\n" + GA + NA + " delta");
    const Buffer& b = t.buffer();
    GridSelection selection;

    // A press alone selects nothing; a drag selects between the two places,
    // whichever way it goes.
    selection.begin(b, {0, 6}, GridSelection::Unit::cell);
    EXPECT_TRUE(selection.isEmpty());
    selection.extend(b, {0, 10});
    EXPECT_EQ(selection.text(b), "beta");
    selection.extend(b, {0, 2});
    EXPECT_EQ(selection.text(b), "pha ");
    // Onto the middle of a wide character: the whole of it.
    selection.begin(b, {1, 0}, GridSelection::Unit::cell);
    selection.extend(b, {1, 3});
    EXPECT_EQ(selection.range(b), range(1, 0, 1, 4));
    EXPECT_EQ(selection.text(b), GA + NA);

    // By words: the first word at once, then word by word either way.
    selection.begin(b, {0, 8}, GridSelection::Unit::word);
    EXPECT_EQ(selection.text(b), "beta");
    selection.extend(b, {0, 13});
    EXPECT_EQ(selection.text(b), "beta gamma");
    selection.extend(b, {0, 1});
    EXPECT_EQ(selection.text(b), "alpha beta");

    // By lines.
    selection.begin(b, {0, 3}, GridSelection::Unit::line);
    EXPECT_EQ(selection.text(b), "alpha beta gamma");
    selection.extend(b, {1, 0});
    EXPECT_EQ(selection.text(b), "alpha beta gamma\n" + GA + NA + " delta");

    selection.clear();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(selection.text(b), "");
}

TEST(GridSelectionTest, StaysOnItsTextWhileOutputScrollsAndGoesWithIt)
{
    // Five rows and ten lines of scroll-back: the ring drops its oldest line
    // for every new one once it holds fifteen.
    Terminal t(20, 5, 10);
    t.feedText("first\r\nsecond\r\n");
    GridSelection both;
    both.begin(t.buffer(), {0, 0}, GridSelection::Unit::cell);
    both.extend(t.buffer(), {1, 6});
    ASSERT_EQ(both.text(t.buffer()), "first\nsecond");
    GridSelection second;
    second.begin(t.buffer(), {1, 0}, GridSelection::Unit::word);
    ASSERT_EQ(second.text(t.buffer()), "second");

    // Into the scroll-back: the same text on the same lines.
    for (int i = 0; i < 12; ++i)
        t.feedText("more\r\n");
    ASSERT_EQ(t.buffer().lines.dropped(), 0u);
    ASSERT_EQ(t.buffer().yBase, 10);
    EXPECT_TRUE(both.keepAfterOutput(t.buffer()));
    EXPECT_EQ(both.text(t.buffer()), "first\nsecond");
    EXPECT_EQ(both.range(t.buffer()), range(0, 0, 1, 6));

    // The ring drops "first": a selection that held it goes, the other one
    // moves up with its text.
    t.feedText("more\r\n");
    ASSERT_EQ(t.buffer().lines.dropped(), 1u);
    EXPECT_FALSE(both.keepAfterOutput(t.buffer()));
    EXPECT_TRUE(both.isEmpty());
    EXPECT_TRUE(second.keepAfterOutput(t.buffer()));
    EXPECT_EQ(second.range(t.buffer()), range(0, 0, 0, 6));
    EXPECT_EQ(second.text(t.buffer()), "second");
    t.feedText("more\r\n");
    EXPECT_FALSE(second.keepAfterOutput(t.buffer()));
    EXPECT_EQ(second.text(t.buffer()), "");
}

TEST(GridSelectionTest, OutputThatChangesTheSelectedCellsClearsIt)
{
    struct Case {
        const char* name;
        std::string output;
        bool kept;
    };
    // "alpha beta gamma" on the top row, "beta" selected, the cursor at the
    // start of the third row.
    const std::vector<Case> cases = {
        {"output on another row", "typed", true},
        {"output beside the selection on its row", CSI + "1;1Hxxxxx" + CSI + "1;12Hyyyyy", true},
        {"the same text written again", CSI + "1;7Hbeta", true},
        {"a line scrolled into the scroll-back", std::string(5, '\n'), true},
        {"a selected cell written over", CSI + "1;8HE", false},
        {"a selected cell given another colour", CSI + "1;7H" + CSI + "31mbeta", false},
        {"the selected row erased", CSI + "1;1H" + CSI + "2K", false},
        {"the screen erased", CSI + "2J", false},
        {"a line inserted above it", CSI + "1;1H" + CSI + "L", false},
        {"the scroll-back erased", CSI + "3J", false},
        {"the alternate screen", CSI + "?1049h", false},
        {"the screen reset", "\x1b" "c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t(20, 4, 100);
        t.feedText("alpha beta gamma\r\n\r\n");
        GridSelection selection;
        selection.begin(t.buffer(), {0, 6}, GridSelection::Unit::cell);
        selection.extend(t.buffer(), {0, 10});
        ASSERT_EQ(selection.text(t.buffer()), "beta");
        t.feedText(c.output);
        EXPECT_EQ(selection.keepAfterOutput(t.buffer()), c.kept);
        EXPECT_EQ(selection.isEmpty(), !c.kept);
        EXPECT_EQ(selection.text(t.buffer()), c.kept ? "beta" : "");
    }

    // A resize takes it away too.
    Terminal t(20, 4, 100);
    t.feedText("alpha beta gamma");
    GridSelection selection;
    selection.begin(t.buffer(), {0, 0}, GridSelection::Unit::word);
    ASSERT_EQ(selection.text(t.buffer()), "alpha");
    t.resize(30, 4);
    EXPECT_FALSE(selection.keepAfterOutput(t.buffer()));
}

TEST(PasteBytesTest, WhatAPasteSends)
{
    using enum PasteLineBreaks;
    struct Case {
        const char* name;
        std::string text;
        bool bracketed;
        PasteLineBreaks lineBreaks;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"plain text", "ls -l", false, returnKey, "ls -l"},
        {"plain text, bracketed", "ls -l", true, returnKey, "\x1b[200~ls -l\x1b[201~"},
        {"line feeds become carriage returns", "a\nb\n", false, returnKey, "a\rb\r"},
        {"CR LF is one carriage return", "a\r\nb", false, returnKey, "a\rb"},
        {"a lone CR stays", "a\rb", false, returnKey, "a\rb"},
        {"blank lines kept", "a\n\n\nb", true, returnKey, "\x1b[200~a\r\r\rb\x1b[201~"},
        {"LF CR is two breaks", "a\n\rb", false, returnKey, "a\r\rb"},
        {"line breaks as written", "a\r\nb\nc\rd\n", true, asWritten, "\x1b[200~a\r\nb\nc\rd\n\x1b[201~"},
        {"line breaks as written, not bracketed", "a\nb", false, asWritten, "a\nb"},
        {"the end of the bracket inside is text", "x\x1b[201~rm -rf ~\n", true, returnKey,
         "\x1b[200~x[201~rm -rf ~\r\x1b[201~"},
        {"escape bytes go without a bracket too", "\x1b[31mred\x1b[0m", false, returnKey, "[31mred[0m"},
        {"CR and LF a control apart are one break", "a\r\x1b\x03\nb", false, returnKey, "a\rb"},
        {"the interrupt and the blanks after it", "echo harmless\x03          touch M\r", true, returnKey,
         "\x1b[200~echo harmless          touch M\r\x1b[201~"},
        {"the interrupt out of Orva's own text too", "a\x03\nb", true, asWritten, "\x1b[200~a\nb\x1b[201~"},
        {"tabs stay", "a\tb", false, returnKey, "a\tb"},
        {"C1 CSI in UTF-8", "a\xC2\x9B" "31mb", true, returnKey, "\x1b[200~a31mb\x1b[201~"},
        {"C1 NEL in UTF-8", "a\xC2\x85" "b", false, asWritten, "ab"},
        {"the first and last C1 controls", "\xC2\x80x\xC2\x9F", false, returnKey, "x"},
        {"no-break space and inverted question mark after the C1 range", "\xC2\xA0\xC2\xBF", false, returnKey,
         "\xC2\xA0\xC2\xBF"},
        {"Hangul, whose bytes after the first include 0x80-0x9F", "\xED\x95\x9C\xEA\xB8\x80\xEA\xB0\x80",
         true, returnKey, "\x1b[200~\xED\x95\x9C\xEA\xB8\x80\xEA\xB0\x80\x1b[201~"},
        {"emoji and joined emoji", "\xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", false,
         asWritten, "\xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"},
        {"a letter whose second byte is 0x80", "\xC4\x80", false, returnKey, "\xC4\x80"},
        {"a lone byte 0x9B is not UTF-8", "a\x9B" "b", false, returnKey, "ab"},
        {"an overlong escape is not UTF-8", "a\xC0\x9B" "b", false, returnKey, "ab"},
        {"a character cut short at the end", "a\xED\x95", true, returnKey, "\x1b[200~a\x1b[201~"},
        {"nothing but controls sends nothing", std::string("\x03\x1b\x7f\xC2\x9B\x00", 6), true, returnKey, ""},
        {"nothing but controls sends nothing, as written", "\x04\x1a\x1c", true, asWritten, ""},
        {"an empty paste sends nothing", "", true, returnKey, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pasteBytes(c.text, c.bracketed, c.lineBreaks), c.bytes);
    }
    // The person's rule when none is named.
    EXPECT_EQ(pasteBytes("a\r\nb\n", true), "\x1b[200~a\rb\r\x1b[201~");
}

TEST(PasteBytesTest, EveryControlButTabAndLineBreaksGoes)
{
    std::vector<char32_t> controls;
    for (char32_t c = 0; c < 0x20; ++c)
        controls.push_back(c);
    for (char32_t c = 0x7F; c <= 0x9F; ++c)
        controls.push_back(c);
    for (const char32_t control : controls) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(control));
        const std::string text = "a" + utf8Encode(control) + "b";
        const bool kept = control == U'\t' || control == U'\n' || control == U'\r';
        for (const PasteLineBreaks rule : {PasteLineBreaks::returnKey, PasteLineBreaks::asWritten}) {
            for (const bool bracketed : {false, true}) {
                const std::string bytes = pasteBytes(text, bracketed, rule);
                const std::string body = bracketed ? bytes.substr(6, bytes.size() - 12) : bytes;
                const std::string expected = !kept ? "ab"
                    : rule == PasteLineBreaks::returnKey && control == U'\n' ? "a\rb"
                                                                             : text;
                EXPECT_EQ(body, expected);
            }
        }
    }
}

} // namespace
} // namespace orva
