// The screen recognition over recordings of the real claude CLI: what it has
// drawn at each moment the recorder marked, at both recorded sizes, and that
// nothing it draws before its input box, or while a question is up, reads as
// a box ready for a message.
#include "ClaudeMoments.h"
#include "Recording.h"

#include "terminal/ClaudeScreen.h"
#include "terminal/core/ScreenText.h"
#include "terminal/core/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orva::test {
namespace {

using Kind = ClaudeScreen::Kind;
using Question = ClaudeScreen::Question;

// Each recording is named by scenario, a dash and size, such as "first-start-80x24", and read for
// every version and every recorded size. ctrl-z is not among these scenarios, since it has rows
// only in claudeSuspendMoments(), and it is checked in the next test.
TEST(ClaudeScreenRecordings, WhatEachMarkedMomentShows)
{
    const std::vector<std::string> versions = claudeVersions();
    // Without this, an empty list of versions would let every loop below run zero times and the
    // test pass having looked at nothing; the other tests here have no such guard.
    ASSERT_FALSE(versions.empty());
    for (const std::string& version : versions) {
        for (const std::string& size : claudeRecordedSizes()) {
            // The scenarios come from claudeMomentsOf(version), so a scenario whose rows all have
            // a "since" later than this version is neither read nor expected.
            for (const std::string& scenario : claudeScenariosOf(version)) {
                SCOPED_TRACE("claude " + version + ": " + scenario + "-" + size);
                // A mark named in the table but absent from the recording is reported as a failure
                // for that moment, and the other moments are still checked.
                expectMoments(version, scenario, readClaudeRecording(version, scenario + "-" + size));
            }
        }
    }
}

// A version without a ctrl-z-100x30 recording is skipped without failing. NothingIsLeftUnnamed
// below requires that recording for every version, so the two tests together keep it present.
TEST(ClaudeScreenRecordings, SuspendedAndBroughtBackInAShell)
{
    for (const std::string& version : claudeVersions()) {
        const std::vector<std::string> names = claudeRecordingNames(version);
        if (std::find(names.begin(), names.end(), "ctrl-z-100x30") == names.end())
            continue;
        SCOPED_TRACE("claude " + version);
        expectMoments(version, "ctrl-z", readClaudeRecording(version, "ctrl-z-100x30"));
    }
}

// The refusal is recorded only where the recorder ran as root, so versions without it are skipped.
// After all of its output, the screen must equal nothingKnown(): no box, no question, nothing at
// work.
TEST(ClaudeScreenRecordings, RefusedAsRootShowsNothingOfClaudes)
{
    for (const std::string& version : claudeVersions()) {
        const std::vector<std::string> names = claudeRecordingNames(version);
        if (std::find(names.begin(), names.end(), "root-refused-100x30") == names.end())
            continue;
        SCOPED_TRACE("claude " + version);
        // npos asks screenAfter for the whole output rather than the output up to a mark.
        EXPECT_EQ(screenAfter(readClaudeRecording(version, "root-refused-100x30"), std::string::npos), nothingKnown());
    }
}

// Every prefix of the output, event by event: until the output that drew the
// input box (the last before the recorder saw it), through every question,
// no prefix is a ready box.
TEST(ClaudeScreenRecordings, NoPrefixBeforeTheBoxReadsAsReady)
{
    for (const std::string& version : claudeVersions()) {
        // Every recording of the version is fed, ctrl-z and the root refusal included. In one
        // without a "prompt-drawn" mark, all of its output must stay short of a ready box.
        for (const std::string& name : claudeRecordingNames(version)) {
            SCOPED_TRACE("claude " + version + ": " + name);
            expectNoPrefixBeforeTheBoxReadsAsReady(readClaudeRecording(version, name));
        }
    }
}

// claude at work, from the message sent until the second Escape: no prefix
// of the output reads as a ready box.
TEST(ClaudeScreenRecordings, NoPrefixWhileAtWorkReadsAsReady)
{
    // At-work recordings are looked up per size and skipped where absent. Where present, the marks
    // "sent" and "queue-run" are asserted, and at least one prefix between them must read as at
    // work.
    for (const std::string& version : claudeVersions()) {
        for (const std::string& size : claudeRecordedSizes()) {
            const std::vector<std::string> names = claudeRecordingNames(version);
            if (std::find(names.begin(), names.end(), "at-work-" + size) == names.end())
                continue;
            SCOPED_TRACE("claude " + version + ": at-work-" + size);
            expectNoPrefixAtWorkReadsAsReady(readClaudeRecording(version, "at-work-" + size));
        }
    }
}

// Every recording is one the table knows, at every size, so a scenario added
// is looked at here too; the suspension and the refusal as root are recorded
// at one size (the refusal only where the recording ran as root).
TEST(ClaudeScreenRecordings, NothingIsLeftUnnamed)
{
    for (const std::string& version : claudeVersions()) {
        SCOPED_TRACE("claude " + version);
        std::vector<std::string> known;
        // Every scenario of the version, at every size, is expected as a recording. For example,
        // two scenarios at two sizes give four names, plus ctrl-z-100x30, five in all.
        for (const std::string& scenario : claudeScenariosOf(version)) {
            for (const std::string& size : claudeRecordedSizes())
                known.push_back(scenario + "-" + size);
        }
        known.push_back("ctrl-z-100x30");
        std::vector<std::string> names = claudeRecordingNames(version);
        // The root refusal exists only for some runs, so it is removed instead of being required.
        std::erase(names, "root-refused-100x30");
        // Only `known` is sorted here, and EXPECT_EQ compares the vectors in order. The test
        // therefore holds only where claudeRecordingNames gives its names in sorted order and
        // without duplicates.
        std::sort(known.begin(), known.end());
        EXPECT_EQ(names, known);
    }
}

// Screens built by hand, for what the recordings do not hold.
TEST(ClaudeScreenRows, TheBoxAndTheCursor)
{
    // Forty rule characters make a rule across the box. The row "a short line is not a rule" shows
    // that three of them are too few to count.
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "\xE2\x94\x80";
    const std::string prompt = "\xE2\x9D\xAF";
    // The row drawn under the box's lower rule. The at-work rows append the words "esc to
    // interrupt" to it.
    const std::string status = "  \xE2\x8F\xB5\xE2\x8F\xB5 bypass permissions on";
    // `x` is the cursor's column and `y` its row, both counted from 0 in `rows`. For example, in
    // "an empty box" (2, 2) is the cell after the prompt sign and its space on the third row.
    struct Row {
        const char* name;
        std::vector<std::string> rows;
        int x, y;
        ClaudeScreen expected;
    };
    // Some rows differ only in the cursor. The same five rows read as ready with the cursor at (2,
    // 2), as an empty box that is not ready at (0, 2), and as nothing known at (0, 4). Where the
    // cursor stands is part of what makes a box ready.
    const std::vector<Row> table = {
        {"an empty box", {"", line, prompt, line, status}, 2, 2, readyPrompt()},
        {"the cursor elsewhere in an empty box", {"", line, prompt, line, status}, 0, 2, boxWith("")},
        {"the cursor under the box", {"", line, prompt, line, status}, 0, 4, nothingKnown()},
        {"a message of two rows", {"", line, prompt + " first", "  second", line, status}, 8, 3,
         boxWith("first\nsecond")},
        {"no rule above", {"", "text", prompt, line, status}, 2, 2, nothingKnown()},
        {"no rule below", {"", line, prompt, "", ""}, 2, 2, nothingKnown()},
        {"a short line is not a rule", {"", "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80", prompt, line}, 2, 2,
         nothingKnown()},
        {"a row of other text inside", {"", line, prompt, "text", line}, 2, 2, nothingKnown()},
        {"a menu, the box gone", {line, " Do it?", " " + prompt + " 1. Yes", "   2. No", "", " Enter to confirm"}, 1,
         2, asking(Question::other)},
        {"a menu without numbers or a footer", {line, " Go on?", "  " + prompt + " No, stop", "    Yes, go on"}, 2, 2,
         asking(Question::other)},
        {"options with descriptions between them",
         {"  " + prompt + " Keep", "      the files as they are", "    Delete", "      every file"}, 0, 0,
         asking(Question::other)},
        {"the footer in lower case", {" " + prompt + " Yes", "", " enter to confirm \xC2\xB7 esc to cancel"}, 0, 0,
         asking(Question::other)},
        {"a chosen option alone", {"", "  " + prompt + " 12. Twelve"}, 0, 0, nothingKnown()},
        {"options that do not line up", {"  " + prompt + " Yes", "      No", "  and more"}, 0, 0, nothingKnown()},
        {"a message that reads like a menu, above the box",
         {prompt + " 1. do this", "", line, prompt, line, status}, 2, 3, readyPrompt()},
        {"a message sent and its reply (column 0), the cursor elsewhere",
         {prompt + " hello there", "  \xE2\x8E\xBF  Not logged in", "% "}, 2, 2, nothingKnown()},
        {"a list under the box, the cursor elsewhere",
         {line, prompt + " /", line, "  " + prompt + " /add-dir   Add a directory", "    /clear     Clear"}, 0, 4,
         nothingKnown()},
        {"the questions' words in either case",
         {" Quick safety check: Is this a project you created or one you trust?", " " + prompt + " No, exit",
          "   Yes, I trust this folder"},
         0, 0, asking(Question::folderTrust)},
        {"the warning's words", {"  WARNING: Claude Code running in Bypass Permissions mode", "  " + prompt + " No, exit",
                                 "    Yes, I accept"},
         0, 0, asking(Question::bypassPermissions)},
        {"the API key's words", {"  Do you want to use this API key?", "  " + prompt + " Yes", "    No (recommended)"},
         0, 0, asking(Question::apiKey)},
        // claude at work: the box drawn under its working status.
        {"at work: \"esc to interrupt\" under the box", {"", line, prompt, line, status + " \xC2\xB7 esc to interrupt"},
         2, 2, atWork(readyPrompt())},
        {"at work: the offer in capitals, on the status's second row",
         {"", line, prompt, line, status, "  Esc to interrupt \xC2\xB7 \xE2\x86\x90 for agents"}, 2, 2,
         atWork(readyPrompt())},
        {"at work: a spinner row above, a verb and its time",
         {prompt + " hello", "\xE2\x9C\xB6 Harmonizing\xE2\x80\xA6 (30s)", line, prompt, line, status}, 2, 3,
         atWork(readyPrompt())},
        {"at work: a spinner row, the verb alone, the person's text in the box",
         {prompt + " hello", "\xC2\xB7 Working\xE2\x80\xA6", line, prompt + " more", line, status}, 6, 3,
         atWork(boxWith("more"))},
        {"at work: a spinner row, a tip under it, the person's text in the box",
         {"\xE2\x9C\xA2 Churning\xE2\x80\xA6", "  \xE2\x8E\xBF  Tip: Start small (and check its edits)", line,
          prompt + " more", line, status},
         6, 3, atWork(boxWith("more"))},
        {"at work: a retry row above the person's text",
         {prompt + " hello",
          "\xE2\x9C\xBB Unable to connect to API (ConnectionRefused) \xC2\xB7 Retrying in 3s \xC2\xB7 attempt 3/10", line,
          prompt + " more text", line, status},
         11, 3, atWork(boxWith("more text"))},
        {"at work: a retry row wrapped at its dot, a queued message and a tip under it",
         {"\xE2\x9C\xBB Can't reach the API server \xC2\xB7", "  retrying in 3s \xC2\xB7 attempt 3/10",
          "  " + prompt + " queued", "  \xE2\x8E\xBF  Tip: start small", "", line, prompt + " x", line, status},
         3, 6, atWork(boxWith("x"))},
        {"at work: \"esc to interrupt\" a part of the spinner's status",
         {"\xE2\x9C\xBD Thinking (12s \xC2\xB7 \xE2\x86\x91 3 tokens \xC2\xB7 esc to interrupt)", line, prompt + " a",
          line, status},
         3, 2, atWork(boxWith("a"))},
        {"at work: \"esc to cancel\" a part of the status", {"* Compacting (esc to cancel)", line, prompt + " a", line},
         3, 2, atWork(boxWith("a"))},
        {"work done: the row says so", {"\xE2\x97\x8F Hello!", "", "\xE2\x9C\xBB Worked for 30s", "", line, prompt, line, status},
         2, 5, readyPrompt()},
        {"work interrupted", {prompt + " hello", "\xE2\x88\xB7 Interrupted \xC2\xB7 What should Claude do instead?", line,
                              prompt, line, status},
         2, 3, readyPrompt()},
        {"an answer that speaks of esc, retrying and a verb with an ellipsis",
         {"\xE2\x97\x8F Thinking\xE2\x80\xA6 is shown while I work: press esc to interrupt, or wait while it is retrying",
          "  (esc to interrupt is in the status line)", "", line, prompt, line, status},
         2, 4, readyPrompt()},
        {"a sent message that reads like a spinner row", {prompt + " Working\xE2\x80\xA6", line, prompt, line, status}, 2, 2,
         readyPrompt()},
        {"a list under the box that speaks of esc to interrupt",
         {line, prompt + " /", line, "  " + prompt + " /stop   Press esc to interrupt", "    /clear   Clear"}, 3, 1,
         boxWith("/")},
        {"shell mode", {"", line, "!", line, status}, 2, 2, boxWith("!")},
        {"shell mode with a command", {"", line, "! ls", line, status}, 4, 2, boxWith("!ls")},
        {"the cursor off the screen", {"", line, prompt, line}, 2, 9, nothingKnown()},
        {"an empty screen", {}, 0, 0, nothingKnown()},
    };
    // This overload takes the rows and the cursor directly, without an emulator. Text attributes
    // such as faintness therefore play no part here; the last test checks them.
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        const ClaudeScreen screen = recognizeClaudeScreen(row.rows, row.x, row.y);
        EXPECT_EQ(screen, row.expected) << describe(screen);
    }
}

TEST(ClaudeScreenRows, TheLiveScreenNotTheScrolledView)
{
    // Twenty lines fed into a five-row terminal push earlier rows out of the visible screen.
    Terminal terminal(40, 5);
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "\xE2\x94\x80";
    for (int i = 0; i < 20; ++i)
        terminal.feedText("scrolled\r\n");
    // ESC[2J clears the screen, and each ESC[row;colH places the cursor, 1-based. The box is drawn
    // as a rule on row 2, the prompt on row 3, a rule on row 4 and the status on row 5. The cursor
    // is then left at row 3, column 3, that is (2, 2) counted from 0, just after the prompt.
    terminal.feedText("\x1b[2J\x1b[2;1H" + line + "\x1b[3;1H\xE2\x9D\xAF \x1b[4;1H" + line + "\x1b[5;1H  status\x1b[3;3H");
    ASSERT_TRUE(recognizeClaudeScreen(terminal).isReadyPrompt());
    // Setting yDisp to 0 must not change the answer, so recognition does not follow yDisp.
    terminal.buffer().yDisp = 0;
    EXPECT_TRUE(recognizeClaudeScreen(terminal).isReadyPrompt());
}

// The box through the emulator, with the attributes claude draws in it: its
// faint placeholder and its own cursor in reverse video are no text of the
// person's; what is not faint is.
TEST(ClaudeScreenRows, ClaudesFaintTextIsNotThePersons)
{
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "\xE2\x94\x80";
    // The sign takes one column and the no-break space another, so the person's text starts at
    // column 2. For example, "fix it" followed by claude's cursor puts the terminal's cursor at 2
    // + 6 = 8.
    const std::string sign = "\xE2\x9D\xAF\xC2\xA0"; // claude's prompt: the sign and a no-break space
    struct Case {
        const char* name;
        std::string box; // the prompt row's bytes after the sign
        int cursor;      // the cursor's column
        ClaudeScreen expected;
    };
    // Inside the box, SGR 7 is reverse video, 2 faint, 1 bold and 0 a reset. Faint cells and a
    // reverse-video cell at the cursor are claude's own, and everything else is the person's. The
    // two wide characters take two columns each, so the cursor is at 2 + 4 = 6. With the cursor at
    // column 5, past the start of a faint placeholder, the case reads as boxWith("") and not as
    // ready.
    const std::vector<Case> table = {
        {"the placeholder, its first letter claude's cursor", "\x1b[7mO\x1b[0;2mnce fixed, resend your message\x1b[0m", 2,
         readyPrompt()},
        {"the placeholder without a cursor of claude's", "\x1b[2mTry \"fix the build\"\x1b[0m", 2, readyPrompt()},
        {"claude's cursor alone, a blank in reverse video", "\x1b[7m \x1b[0m", 2, readyPrompt()},
        {"the person's text under claude's cursor", "\x1b[7mh\x1b[0mello", 2, boxWith("hello")},
        {"one letter of the person's under claude's cursor", "\x1b[7mh\x1b[0m", 2, boxWith("h")},
        {"the person's text, claude's cursor after it", "fix it\x1b[7m \x1b[0m", 8, boxWith("fix it")},
        {"the person's text and a faint suggestion after it", "fix\x1b[2m the build\x1b[0m", 5, boxWith("fix")},
        {"the person's text, not faint, bold", "\x1b[1mhello\x1b[0m", 7, boxWith("hello")},
        {"wide characters of the person's", "\xEA\xB3\xA0\xEC\xB3\x90", 6, boxWith("\xEA\xB3\xA0\xEC\xB3\x90")},
        {"a wide faint placeholder", "\x1b[7m\xEC\x98\x88\x1b[0;2m\xEC\x8B\x9C\x1b[0m", 2, readyPrompt()},
        {"the placeholder, the cursor not at the box's start", "\x1b[2mplaceholder\x1b[0m", 5, boxWith("")},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // A fresh terminal for each case, so no cell or attribute of an earlier case carries over.
        Terminal terminal(40, 6);
        // ESC[3;...H takes a 1-based column, hence cursor + 1.
        terminal.feedText("\x1b[2;1H" + line + "\x1b[3;1H" + sign + c.box + "\x1b[4;1H" + line + "\x1b[5;1H  status\x1b[3;" +
                          std::to_string(c.cursor + 1) + "H");
        const ClaudeScreen screen = recognizeClaudeScreen(terminal);
        EXPECT_EQ(screen, c.expected) << describe(screen);
    }
}

} // namespace
} // namespace orva::test
