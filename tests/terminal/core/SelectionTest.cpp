#include "TerminalTestSupport.h"
#include "terminal/core/Paste.h"
#include "terminal/core/Selection.h"

#include <gtest/gtest.h>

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
    struct Case {
        const char* name;
        std::string text;
        bool bracketed;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"plain text", "ls -l", false, "ls -l"},
        {"plain text, bracketed", "ls -l", true, "\x1b[200~ls -l\x1b[201~"},
        {"line feeds become carriage returns", "a\nb\n", false, "a\rb\r"},
        {"CR LF is one carriage return", "a\r\nb", false, "a\rb"},
        {"a lone CR stays", "a\rb", false, "a\rb"},
        {"blank lines kept", "a\n\n\nb", true, "\x1b[200~a\r\r\rb\x1b[201~"},
        {"the end of the bracket inside is text", "x\x1b[201~rm -rf ~\n", true,
         "\x1b[200~x[201~rm -rf ~\r\x1b[201~"},
        {"escape bytes go without a bracket too", "\x1b[31mred\x1b[0m", false, "[31mred[0m"},
        {"CR and LF an escape apart are one break", "a\r\x1b\nb", false, "a\rb"},
        {"Korean and emoji as UTF-8", "\xED\x95\x9C\xF0\x9F\x98\x80", true,
         "\x1b[200~\xED\x95\x9C\xF0\x9F\x98\x80\x1b[201~"},
        {"tabs and other controls as they are", "a\tb\x03", false, "a\tb\x03"},
        {"nothing left sends nothing", "\x1b\x1b", true, ""},
        {"an empty paste sends nothing", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pasteBytes(c.text, c.bracketed), c.bytes);
    }
}

} // namespace
} // namespace orva
