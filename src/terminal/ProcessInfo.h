#pragma once

// What the terminal needs to know of a process it did not start itself: the
// programs a shell in the terminal runs. Read from /proc on Linux and from
// sysctl and proc_pidpath on macOS. Plain C++ over POSIX.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace orva {

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    // Stopped by a signal (Ctrl+Z, SIGSTOP) or by a tracer.
    bool stopped = false;
    // Ended but not yet collected by its parent.
    bool zombie = false;
    // When it started, in a unit of the system's own: with the pid it names
    // one process for its whole life (a pid is used again later).
    std::uint64_t startTime = 0;
    // Its name as the system keeps it (15 characters at most on Linux).
    std::string name;
    // The path of the program it runs; empty where it cannot be read.
    std::string executable;
    // Its command line, the program's name first; empty where it cannot be
    // read (processInfo reads it, processesOfSession does not).
    std::vector<std::string> arguments;
    // The folder it works in (what a relative path among its arguments is
    // relative to); empty where it cannot be read (processInfo reads it).
    std::string folder;

    // The same process as `other`, not a later one with its pid.
    bool sameProcessAs(const ProcessInfo& other) const { return pid == other.pid && startTime == other.startTime; }
};

// The fields of one line of /proc/<pid>/stat that the terminal uses:
// "pid (comm) state ppid pgrp session tty_nr tpgid flags minflt cminflt
// majflt cmajflt utime stime cutime cstime priority nice num_threads
// itrealvalue starttime ...".
struct ProcessStat {
    pid_t pid = 0;
    // comm: the name as the system keeps it.
    std::string name;
    // The state's letter ('R', 'S', 'T', 'Z', ...).
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    // Clock ticks after boot (see processClockNow).
    std::uint64_t startTime = 0;

    // Stopped by a signal or by a tracer.
    bool stopped() const { return state == 'T' || state == 't'; }
    // Ended but not yet collected (or on its way out).
    bool zombie() const { return state == 'Z' || state == 'X'; }
};

// One line of /proc/<pid>/stat read; none when it is not whole up to the
// start time (cut short, empty, or not of that form). The name may hold
// blanks and parentheses of its own, so it ends at the last ')'. Pure text
// work, on every system (Linux writes these lines).
std::optional<ProcessStat> parseProcessStat(std::string_view line);

#if defined(__linux__)
// /proc/<pid>/stat opened to be read again and again (readProcessStat): -1
// (errno set) when it cannot be.
int openProcessStat(pid_t pid);
// The stat read through a descriptor kept open: it names the process it was
// opened for and no later one with its pid (whose end makes the read fail).
std::optional<ProcessStat> readProcessStat(int statFd);
#endif

// The process now running under `pid`; none when there is none (or it
// cannot be read).
std::optional<ProcessInfo> processInfo(pid_t pid);

// Every process of the session `session`, in no particular order (their
// executables are not read).
std::vector<ProcessInfo> processesOfSession(pid_t session);

// Now, on the clock of startTime: a process that starts later has a larger
// start time than this (Linux: clock ticks since boot; macOS: microseconds
// of the wall clock).
std::uint64_t processClockNow();
// How many units of that clock make a second.
std::uint64_t processClockPerSecond();

} // namespace orva
