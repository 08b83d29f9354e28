#include "ClaudeMoments.h"

#include "terminal/core/Terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace orva::test {

using Kind = ClaudeScreen::Kind;
using Question = ClaudeScreen::Question;

const std::vector<std::string>& claudeRecordedSizes()
{
    static const std::vector<std::string> sizes = {"100x30", "80x24"};
    return sizes;
}

ClaudeScreen readyPrompt()
{
    ClaudeScreen screen;
    screen.kind = Kind::inputPrompt;
    screen.boxEmpty = true;
    return screen;
}

ClaudeScreen boxWith(const std::string& text)
{
    ClaudeScreen screen;
    screen.kind = Kind::inputPrompt;
    screen.boxText = text;
    return screen;
}

ClaudeScreen asking(Question question)
{
    ClaudeScreen screen;
    screen.kind = Kind::question;
    screen.question = question;
    return screen;
}

ClaudeScreen atWork(ClaudeScreen box)
{
    box.working = true;
    return box;
}

ClaudeScreen nothingKnown()
{
    return {};
}

const std::vector<ClaudeMoment>& claudeMoments()
{
    static const std::vector<ClaudeMoment> moments = {
        {"first-start", "raw", nothingKnown()},
        {"first-start", "trust-drawn", asking(Question::folderTrust)},
        {"first-start", "trust-still", asking(Question::folderTrust)},
        {"first-start", "bypass-drawn", asking(Question::bypassPermissions)},
        {"first-start", "bypass-still", asking(Question::bypassPermissions)},
        {"first-start", "bypass-second", asking(Question::bypassPermissions)},
        {"first-start", "prompt-drawn", readyPrompt()},
        {"first-start", "prompt-still", readyPrompt()},
        {"first-start", "prompt-typed", boxWith("hello there")},
        // After the reply "Not logged in": 2.1.346 leaves a faint
        // placeholder in the box, which is no text of the person's.
        {"first-start", "replied", readyPrompt()},
        {"ready", "raw", nothingKnown()},
        {"ready", "prompt-drawn", readyPrompt()},
        {"ready", "prompt-still", readyPrompt()},
        // Keys typed well before the first draw stay in the box, unsent.
        // (Typed in its last moments, a Return among them may send them,
        // with either version: not a moment to record, and nothing of
        // Orva's is typed before the box is drawn.)
        {"early-keys", "early-typed", nothingKnown()},
        {"early-keys", "prompt-still", boxWith("early text")},
        {"early-keys", "prompt-cleared", readyPrompt()},
        {"after-error", "raw", nothingKnown()},
        {"after-error", "prompt-still", readyPrompt()},
        {"after-error", "replied", readyPrompt()},
        {"after-error", "typed", boxWith("x")},
        {"after-error", "erased", readyPrompt()},
        {"after-error", "cleared", readyPrompt()},
        {"after-error", "shell-mode", boxWith("!")},
        {"after-error", "shell-left", readyPrompt()},
        // The list of commands under the box is no question.
        {"after-error", "command-list", boxWith("/")},
        {"after-error", "list-closed", readyPrompt()},
        {"bypass-no", "bypass-still", asking(Question::bypassPermissions)},
        // Gone after "No, exit", its question still on the screen: only the
        // terminal's foreground tells that claude has left.
        {"bypass-no", "", asking(Question::bypassPermissions)},
        {"trust-no", "trust-drawn", asking(Question::folderTrust)},
        {"trust-no", "trust-second", asking(Question::folderTrust)},
        {"trust-escape", "trust-drawn", asking(Question::folderTrust)},
        {"api-key", "apikey-drawn", asking(Question::apiKey)},
        {"api-key", "apikey-still", asking(Question::apiKey)},
        {"api-key", "prompt-still", readyPrompt()},
        // With a made-up key accepted, offline: the message sent is retried,
        // the box drawn under the retry row. Empty, it is still no place to
        // type: a message sent now is queued.
        {"at-work", "raw", nothingKnown()},
        {"at-work", "prompt-still", readyPrompt()},
        {"at-work", "work-empty", atWork(readyPrompt())},
        // "esc to interrupt" is gone from under the box: the retry row tells.
        {"at-work", "work-typed", atWork(boxWith("more text"))},
        {"at-work", "work-erased", atWork(readyPrompt())},
        // The message sent while at work is queued; the box shows a faint
        // "Press up to edit queued messages".
        {"at-work", "work-queued", atWork(readyPrompt())},
        // Escape ends the work, and the queued message is sent and retried.
        {"at-work", "queue-run", atWork(readyPrompt())},
        // Escape again: that message, unanswered, is put back into the box.
        {"at-work", "interrupted", boxWith("more text")},
        {"at-work", "ready-again", readyPrompt()},
    };
    return moments;
}

std::vector<ClaudeMoment> claudeMomentsOf(const std::string& version)
{
    std::vector<ClaudeMoment> chosen;
    for (const ClaudeMoment& moment : claudeMoments()) {
        if (claudeVersionBefore(version, moment.since))
            continue;
        auto same = std::find_if(chosen.begin(), chosen.end(), [&](const ClaudeMoment& earlier) {
            return std::string_view(earlier.scenario) == moment.scenario && std::string_view(earlier.mark) == moment.mark;
        });
        if (same == chosen.end())
            chosen.push_back(moment);
        else if (!claudeVersionBefore(moment.since, same->since))
            *same = moment;
    }
    return chosen;
}

std::vector<std::string> claudeScenariosOf(const std::string& version)
{
    std::vector<std::string> scenarios;
    for (const ClaudeMoment& moment : claudeMomentsOf(version)) {
        if (std::find(scenarios.begin(), scenarios.end(), moment.scenario) == scenarios.end())
            scenarios.push_back(moment.scenario);
    }
    return scenarios;
}

const std::vector<ClaudeReadyMoment>& claudeSuspendMoments()
{
    static const std::vector<ClaudeReadyMoment> moments = {
        {"raw", false},
        {"prompt-still", true},
        // The shell's prompt under "Claude Code has been suspended".
        {"suspended", false},
        {"back", true},
        // Stopped from outside, then continued in line mode: 2.1.197 does
        // not draw again, and its box is not where the cursor is; 2.1.346
        // draws its box again, still in line mode (which the gate's look at
        // the terminal's modes tells).
        {"stopped", false},
        {"continued", false},
        {"continued", true, "2.1.346"},
    };
    return moments;
}

ClaudeScreen screenAfter(const Recording& recording, std::size_t end)
{
    Terminal terminal(recording.cols, recording.rows);
    terminal.feedText(recording.outputBefore(end));
    return recognizeClaudeScreen(terminal);
}

std::string describe(const ClaudeScreen& screen)
{
    const char* kind = screen.kind == Kind::inputPrompt ? "input prompt"
                       : screen.kind == Kind::question  ? "question"
                                                        : "unknown";
    return std::string(kind) + " (" + claudeQuestionName(screen.question) + ", box \"" + screen.boxText + "\"" +
           (screen.boxEmpty ? ", empty" : "") + (screen.working ? ", claude at work" : "") + ")";
}

namespace {

std::optional<std::size_t> endAt(const Recording& recording, const char* mark)
{
    if (!*mark)
        return std::string::npos;
    return recording.markAt(mark);
}

} // namespace

void expectMoments(const std::string& version, const std::string& scenario, const Recording& recording)
{
    if (scenario == "ctrl-z") {
        std::vector<ClaudeReadyMoment> moments;
        for (const ClaudeReadyMoment& moment : claudeSuspendMoments()) {
            if (claudeVersionBefore(version, moment.since))
                continue;
            std::erase_if(moments, [&](const ClaudeReadyMoment& earlier) {
                return std::string_view(earlier.mark) == moment.mark;
            });
            moments.push_back(moment);
        }
        for (const ClaudeReadyMoment& moment : moments) {
            SCOPED_TRACE(moment.mark);
            const auto end = endAt(recording, moment.mark);
            if (!end) {
                ADD_FAILURE() << "no mark " << moment.mark;
                continue;
            }
            const ClaudeScreen screen = screenAfter(recording, *end);
            EXPECT_EQ(screen.isReadyPrompt(), moment.ready) << describe(screen);
        }
        return;
    }
    bool known = false;
    for (const ClaudeMoment& moment : claudeMomentsOf(version)) {
        if (scenario != moment.scenario)
            continue;
        known = true;
        SCOPED_TRACE(scenario + " at " + (*moment.mark ? moment.mark : "the end"));
        const auto end = endAt(recording, moment.mark);
        if (!end) {
            ADD_FAILURE() << "no mark " << moment.mark;
            continue;
        }
        const ClaudeScreen screen = screenAfter(recording, *end);
        EXPECT_EQ(screen, moment.expected) << describe(screen);
    }
    EXPECT_TRUE(known) << "no moment of the scenario " << scenario;
}

namespace {
// Feeds the output of events [from, to) one event at a time, failing at the
// first screen that reads as a ready box; how many read as claude at work.
int expectNoReadyBoxWhileFed(Terminal& terminal, const Recording& recording, std::size_t from, std::size_t to)
{
    int working = 0;
    for (std::size_t i = from; i < to && i < recording.events.size(); ++i) {
        const RecordedEvent& event = recording.events[i];
        if (event.kind != RecordedEvent::output)
            continue;
        terminal.feedText(event.data);
        const ClaudeScreen screen = recognizeClaudeScreen(terminal);
        if (screen.isReadyPrompt()) {
            ADD_FAILURE() << "at " << event.ms << " ms: " << describe(screen);
            return working;
        }
        working += screen.working ? 1 : 0;
    }
    return working;
}
} // namespace

void expectNoPrefixBeforeTheBoxReadsAsReady(const Recording& recording)
{
    const auto drawnMark = recording.markAt("prompt-drawn");
    std::size_t drawingOutput = recording.events.size();
    if (drawnMark) {
        for (std::size_t i = 0; i < *drawnMark; ++i) {
            if (recording.events[i].kind == RecordedEvent::output)
                drawingOutput = i;
        }
    }
    Terminal terminal(recording.cols, recording.rows);
    expectNoReadyBoxWhileFed(terminal, recording, 0, drawingOutput);
}

void expectNoPrefixAtWorkReadsAsReady(const Recording& recording)
{
    const auto sent = recording.markAt("sent");
    const auto queueRun = recording.markAt("queue-run");
    ASSERT_TRUE(sent && queueRun) << "no marks sent and queue-run";
    Terminal terminal(recording.cols, recording.rows);
    terminal.feedText(recording.outputBefore(*sent));
    EXPECT_GT(expectNoReadyBoxWhileFed(terminal, recording, *sent, *queueRun), 0) << "claude never read as at work";
}

} // namespace orva::test

namespace orva {
void PrintTo(const ClaudeScreen& screen, std::ostream* out)
{
    *out << test::describe(screen);
}
} // namespace orva
