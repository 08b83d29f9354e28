#pragma once

// The pseudo-terminal's plain values that LocalProcess reports: its window
// size and who reads it. Plain C++, apart from LocalProcess so that a reader
// of them (the gate that types for claude) needs nothing else of it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include <sys/types.h>

#include "terminal/ProcessInfo.h"

namespace orva {

// The POSIX winsize layout: rows, columns, pixel width, pixel height.
struct WindowSize {
    std::uint16_t rows = 0;
    std::uint16_t cols = 0;
    std::uint16_t pixelWidth = 0;
    std::uint16_t pixelHeight = 0;
};

// Who reads the terminal: its foreground process group and whether the line
// discipline collects whole lines (canonical mode, as a shell leaves it for a
// program it starts) or hands over keys as they come (raw, as a full-screen
// program or a shell's line editor sets it).
struct ForegroundReader {
    // The group, or 0 or less when the terminal has none.
    pid_t processGroup = 0;
    bool lineMode = true;
    // Bytes sent that nobody has read yet: still here (held, or waiting for
    // room) and on the terminal (only whole lines count while lines are
    // collected). The person's keys held for a text on its way count only
    // once they are let go: they come after the text's Return, which waits
    // for everything before it to be read.
    std::size_t unreadInput = 0;
    // The bytes the person has typed (LocalProcess::sendFromPerson) that have
    // reached the terminal since the child started, counted before
    // `unreadInput` was asked: when nothing is unread, every one has been read.
    std::uint64_t personBytes = 0;
    // Those of them that reached it while the guarded reader did not take
    // them (another group in front, or the reader stopped, ended or
    // collecting whole lines as it leaves), and all of them while no reader
    // is guarded: what the shell, or a program it ran, may have been given.
    std::uint64_t personBytesElsewhere = 0;
    // Those of them that reached it while the shell had it: keys its line
    // editor read (a command line among them), not the emulator's answers to
    // a program in front (focus reports, replies to its queries).
    std::uint64_t personBytesToShell = 0;
    // When the first of those reached the shell after the application last
    // typed a command line into it (send), on the clock of process start
    // times; 0: none since. A job that started before it was not started by
    // the person's keys.
    std::uint64_t personAtShellSinceCommand = 0;
    // The group's leader (the process whose pid the group has), while it
    // runs. That is the program the shell started for the job, which is not
    // always the program that reads the terminal: a launcher that does not
    // exec (a wrapper script, npx, caffeinate, a node script that spawns a
    // native binary) leads the group and runs that program as its child in
    // the same group. The group's other processes are among
    // processesOfSession(); any of them may be guarded (guardReader), and
    // sendTo names the group.
    std::optional<ProcessInfo> leader;
    // Output has come from the terminal since the person's bytes last
    // reached it (or the person has typed nothing): whoever read them has
    // answered (a shell has handled the person's Ctrl+C before it is typed
    // to).
    bool personBytesAnswered = true;
    // How many times bytes sent for the guarded reader (sendTo) were
    // discarded or dropped, unread, since the child started: a text that saw
    // this change was not read whole.
    std::uint64_t readerDiscards = 0;
    // Milliseconds since the person's bytes were last sent
    // (sendFromPerson), whether or not they have reached the terminal yet;
    // personNeverSent when nothing has been sent since the child started.
    // A text for the reader is best begun once the person's keys have been
    // still for a moment (about half a second), so that none is typed into
    // the middle of it: see sendTo's moreToCome for what holds them after.
    std::int64_t personQuietMs = personNeverSent;
    // A text for the guarded reader is on its way (sendTo with moreToCome):
    // the person's bytes sent meanwhile are held. It goes back to false once
    // the text's closing bytes have been read, or the hold has ended
    // otherwise (see sendTo).
    bool textOnItsWay = false;
    // The input guard's thread could not wait any longer (logged): from then
    // on, until the child ends, bytes are written directly, in order, and
    // those for the guarded reader (sendTo) are dropped and counted in
    // readerDiscards.
    bool inputGuardFailed = false;

    static constexpr std::int64_t personNeverSent = std::numeric_limits<std::int64_t>::max() / 2;
};

} // namespace orva
