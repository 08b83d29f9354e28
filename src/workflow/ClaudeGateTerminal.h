#pragma once

// The gate's port to the terminal: one look at what the terminal shows and
// who reads it (TerminalLook), and what the gate needs of it to look and to
// type (ClaudeGateTerminal). The gate (ClaudeGate) reaches its terminal only
// through this; the one over the work screen's process terminal view is
// built by claudeGateTerminalOf (ProcessTerminalAdapters.h), and tests build
// their own.

#include "terminal/ClaudeScreen.h"
#include "terminal/ProcessInfo.h"
#include "terminal/PtyTypes.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orva {

// One look at the terminal.
struct TerminalLook {
    // The shell runs; its process id is its group's and its session's.
    bool shellRunning = false;
    pid_t shell = 0;
    // The terminal's foreground reader; none while no child runs.
    std::optional<ForegroundReader> foreground;
    // What the emulator's live screen shows.
    ClaudeScreen screen;
    // Milliseconds since output last arrived (0 while some waits to be drawn).
    qint64 quietMs = 0;
    // The program in front takes pasted text in brackets (mode 2004).
    bool bracketedPaste = false;
};

// What the gate needs of the panel's terminal.
struct ClaudeGateTerminal {
    std::function<TerminalLook()> look;
    // The process now under a pid (processInfo by default).
    std::function<std::optional<ProcessInfo>(pid_t)> process;
    // Every process of a session (processesOfSession by default).
    std::function<std::vector<ProcessInfo>(pid_t)> session;
    // Whether a process is the claude CLI (isClaudeProgram by default).
    std::function<bool(const ProcessInfo&)> isClaude;
    // Now on the clock of process start times (processClockNow by default).
    std::function<std::uint64_t()> processClock;
    // Types a command line into the shell (the application's bytes).
    std::function<void(const QByteArray&)> typeCommand;
    // Types bytes for one process group only (LocalProcess::sendTo);
    // `moreToCome` for a text whose Return follows: the person's keys
    // wait until that Return has been read.
    std::function<void(const QByteArray&, pid_t, bool moreToCome)> typeForClaude;
    // Watches the panel's claude (LocalProcess::guardReader).
    std::function<void(pid_t, std::uint64_t)> guardReader;
    // Discards what waits unread (LocalProcess::flushUnreadInput).
    std::function<void()> flushInput;
    // Starts the shell again in the same view.
    std::function<void()> restartShell;
    // Gives the terminal the keyboard, unless a text field of the
    // window's has it.
    std::function<void()> focusTerminal;
};

} // namespace orva
