#pragma once

// What claude's screen shows at the moments the scenarios (scenarios/*.script)
// mark, as the recordings of the real CLI show it: one table, for every
// version recorded, for the tests of the recognition over those recordings
// and for the fake `claude` run through the same scenarios in the mode of
// each version, so the fake is held to what the real one draws.

#include "Recording.h"

#include "terminal/ClaudeScreen.h"

#include <ostream>
#include <string>
#include <vector>

namespace orva::test {

// Every scenario but ctrl-z is recorded at these sizes ("100x30", "80x24").
const std::vector<std::string>& claudeRecordedSizes();

struct ClaudeMoment {
    const char* scenario;
    const char* mark; // "" for the end of the recording
    ClaudeScreen expected;
    // The first version that shows this; a later row of the same scenario
    // and mark takes over from its own version on. A version newer than
    // any row is held to the newest row: a new release is checked against
    // what the last one showed.
    const char* since = "0";
};
// The marked moments of the scenarios recorded at every size, every version.
const std::vector<ClaudeMoment>& claudeMoments();
// The moments that hold for one version.
std::vector<ClaudeMoment> claudeMomentsOf(const std::string& version);
// The scenarios of those moments, in the table's order.
std::vector<std::string> claudeScenariosOf(const std::string& version);

struct ClaudeReadyMoment {
    const char* mark;
    bool ready; // the screen is a ready prompt
    const char* since = "0"; // as ClaudeMoment's
};
// The moments of the ctrl-z scenario (in an interactive zsh, 100x30).
const std::vector<ClaudeReadyMoment>& claudeSuspendMoments();

// The screens expected.
ClaudeScreen readyPrompt();
ClaudeScreen boxWith(const std::string& text);
ClaudeScreen asking(ClaudeScreen::Question question);
// The box as `box` shows it, drawn with claude's working status.
ClaudeScreen atWork(ClaudeScreen box);
ClaudeScreen nothingKnown();

// The screen after the recording's output up to event `end` (all of it for npos).
ClaudeScreen screenAfter(const Recording& recording, std::size_t end);
std::string describe(const ClaudeScreen& screen);

// Fails the calling test where the recording of `scenario` does not show
// what claudeMomentsOf(version) (for "ctrl-z": claudeSuspendMoments())
// expects.
void expectMoments(const std::string& version, const std::string& scenario, const Recording& recording);

// Fails the calling test where a prefix of the output, event by event, reads
// as a ready box before the output that drew the input box (the last before
// the mark "prompt-drawn"; all of it in a recording without that mark).
void expectNoPrefixBeforeTheBoxReadsAsReady(const Recording& recording);

// Fails the calling test where a prefix of the output of the at-work
// scenario, event by event from the mark "sent" to the mark "queue-run" (the
// work on the message, the queued message, the first Escape and the queued
// message sent and worked on), reads as a ready box, or where none reads as
// claude at work.
void expectNoPrefixAtWorkReadsAsReady(const Recording& recording);

} // namespace orva::test

namespace orva {
// How GoogleTest shows a screen in a failure.
void PrintTo(const ClaudeScreen& screen, std::ostream* out);
} // namespace orva
