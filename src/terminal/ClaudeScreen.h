#pragma once

// What the `claude` CLI shows in the terminal, read off the emulator's live
// screen: its input box, ready for a message, or one of its questions (a menu
// the person answers), or neither. The work screen types for `claude` only
// into an empty input box; at a question it waits for the person.
//
// claude updates itself, so the screens are read by what they mean, not by
// one version's words (tests/terminal/claude/recordings holds every version
// recorded, 2.1.197 and 2.1.346 among them):
//
//   The input box: a horizontal rule (a row of "─" only), the prompt row
//   with "❯" (or "!" in shell mode) at column 0 and the cursor in the box,
//   rows of the message indented by two blanks, another rule, then a status
//   line:
//
//     ────────────────────────────────────────
//     ❯ ▌
//     ────────────────────────────────────────
//       ⏵⏵ bypass permissions on (shift+tab to cycle)
//
//   The box is empty when it holds nothing the person typed and the cursor
//   waits at its start. What is drawn faint (SGR 2) in it is claude's own:
//   after an error reply newer versions leave a placeholder there ("Once
//   fixed, resend your message"), its first letter in reverse video as
//   claude's cursor. Any text that is not faint is the person's: what the
//   person has typed but not sent is theirs. In shell mode the box holds the
//   "!" the person typed.
//
//   claude at work on a message keeps its box drawn, and what is typed into
//   it then is queued, not sent: so a box drawn with claude's working status
//   is never ready, however empty it is. The status is read off the rows
//   around the box:
//
//     ❯ hello there
//     ✻ Can't reach the API server … · retrying in 3s · attempt 3/10
//     ────────────────────────────────────────
//     ❯ ▌
//     ────────────────────────────────────────
//       ⏵⏵ bypass permissions on (shift+tab to cycle) · esc to interrupt
//
//   - a status row under the box offers "esc to interrupt", a part of the
//     status set apart by " · " (in any case; claude leaves it out while
//     the box holds text), or
//   - the working row: the last row above the box that starts at column 0
//     (the rows indented under it skipped: the rest of a wrapped line, a
//     queued message, a tip), a sign other than the prompt's and a blank
//     before its words, and those words say that the work goes on: a verb
//     ending in "…", alone or with a part in parentheses ("✶ Harmonizing…
//     (30s)", its sign animated); or, the rows under it joined to it, a
//     part of the status, set apart by "(", ")" or " · ", that is "esc to
//     interrupt" or "esc to cancel" or tells of a retry ("retrying in 3s",
//     "Retrying in 1s", "retrying…").
//   Once the work is over that row goes or says something else ("∷
//   Interrupted · What should Claude do instead?"), and words in a
//   sentence of a message or an answer ("press esc to interrupt") say
//   nothing of the work.
//
//   A question: a menu drawn in place of the input box: one row with "❯"
//   before the chosen option, after blanks, further option rows beside it
//   whose text starts in the same column (with or without numbers: "❯ 1. Yes,
//   I trust this folder" / "2. No, exit", or "❯ No, exit" / "Yes, I trust
//   this folder"), and, where there is one, a footer that tells how to
//   confirm ("Enter to confirm", "enter to confirm"). Its kind is named where
//   the words of a known version are there: the folder-trust question, the
//   bypass-permissions warning and the API-key question. A list drawn under a
//   visible input box (the "/" command list) is not a question.
//
// Anything else (a screen still being drawn, a message being answered with
// no box drawn, another program, a version drawn in a way not known here)
// is `unknown`: the caller waits, and never types into a question.
//
// Standard C++ over the emulator core.

#include <string>
#include <vector>

namespace orva {

class Terminal;

struct ClaudeScreen {
    enum class Kind {
        unknown,
        // The input box is drawn with the cursor in it.
        inputPrompt,
        // A menu waits for the person's answer.
        question,
    };
    enum class Question {
        none,
        folderTrust,
        bypassPermissions,
        apiKey,
        // A menu of claude's this type does not know by its words.
        other,
    };

    Kind kind = Kind::unknown;
    Question question = Question::none;
    // The person's text in the input box (its rows joined by line feeds, the
    // prompt and the indent taken off, claude's faint text left out); empty
    // for an empty box.
    std::string boxText;
    // The box holds nothing of the person's and the cursor waits at its start.
    bool boxEmpty = false;
    // claude is at work (its working status is drawn with the box, see
    // above): the box is not ready for a message, whatever it holds; what is
    // typed into it would be queued. Only an input prompt is at work.
    bool working = false;

    // An empty box, claude not at work: a message typed now is sent.
    bool isReadyPrompt() const { return kind == Kind::inputPrompt && boxEmpty && !working; }
    bool operator==(const ClaudeScreen&) const = default;
};

// One cell of the screen as the recognition reads it: its character cluster
// in UTF-8 (empty for the second column of a wide character), and the two
// attributes that tell claude's own text from the person's.
struct ClaudeScreenCell {
    std::string text;
    bool faint = false;
    bool inverse = false;
};
using ClaudeScreenRow = std::vector<ClaudeScreenCell>;

// The screen from its cells, a row a line and a cell a column, and the
// cursor's column and row on it.
ClaudeScreen recognizeClaudeScreen(const std::vector<ClaudeScreenRow>& rows, int cursorX, int cursorY);
// The screen from rows of plain text (UTF-8, every character one column,
// nothing faint).
ClaudeScreen recognizeClaudeScreen(const std::vector<std::string>& rows, int cursorX, int cursorY);
// The emulator's live screen (not where the view is scrolled to).
ClaudeScreen recognizeClaudeScreen(const Terminal& terminal);

const char* claudeQuestionName(ClaudeScreen::Question question);

} // namespace orva
