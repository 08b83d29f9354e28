#pragma once

// The system calls the pseudo-terminal's classes share (LocalProcess, its
// InputGuard, EventFlag, ProcessInfo), each written once: the text of an
// error number, closing a descriptor, opening the terminal's slave side and
// asking it how much input waits unread. None of them logs: each returns
// what failed, and the caller says so under its own name. Plain C++ over
// POSIX; safe on any thread.

#include <cstddef>
#include <optional>
#include <string>

namespace orva {

// The number and the system's words for it, "22 (Invalid argument)"; a
// number the system has no words for is still given ("123456 (Unknown error
// 123456)"). Safe on any thread: strerror may hand back a buffer that every
// thread shares, so strerror_r is used, in whichever of its two forms the C
// library has.
std::string errorText(int error);

// Closes `fd` when it is open and marks it closed (-1). Never retried: on
// Linux the descriptor is gone even when close reports EINTR, and a second
// close could hit a descriptor another thread has just been given under
// the same number. Its errors are not reported (there is nothing left to
// do about a descriptor that is gone either way).
void closeFd(int& fd);

enum class SlaveOpen {
    // Reads and writes wait (the side a child is given).
    blocking,
    // They never wait (the side this process only asks and flushes).
    nonBlocking,
};

// Opens the terminal's slave side at `path` for reading and writing: never
// as this process's controlling terminal, and not inherited by the children
// it starts. -1 (errno set) when it cannot be opened.
int openSlave(const std::string& path, SlaveOpen mode = SlaveOpen::nonBlocking);

// How many bytes the terminal `fd` holds in its input queue (FIONREAD),
// whatever the line discipline does with them; none (errno set) when it
// cannot be asked.
std::optional<std::size_t> queuedInput(int fd);

// What waits unread on a terminal's slave side, as unreadInput finds it.
struct UnreadInput {
    // Bytes its reader has yet to read: only whole lines count while lines
    // are collected. Readable but of a size that could not be read: 1.
    std::size_t bytes = 0;
    // False when the terminal could not be asked at all (then `bytes` is 0
    // and says nothing).
    bool known = true;
    // The call that failed, for the log ("터미널 poll", "FIONREAD"); with
    // its error number. None when nothing failed.
    const char* failedCall = nullptr;
    int error = 0;
};

// What waits unread on the slave side `fd` (opened with openSlave). Bytes
// just written to the master may still be on their way into the terminal's
// input queue, where FIONREAD does not see them yet: poll waits for them
// first, then the queue is counted.
UnreadInput unreadInput(int fd);

} // namespace orva
