/*
 * Wakes a waiter across threads through a file descriptor: on Linux one nonblocking eventfd serves
 * as both ends, elsewhere a nonblocking, close-on-exec pipe. raise makes the read end readable and
 * lower drains it again; if setup fails, both calls return without doing anything.
 */
#include "terminal/EventFlag.h"

#include "platform/Log.h"
#include "terminal/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/eventfd.h>
#endif

namespace orva {

namespace {
void logFailure(const char* what, int error)
{
    logLine(std::string("[EventFlag] ") + what + " 실패: " + errorText(error));
}
} // namespace

EventFlag::EventFlag()
{
#if defined(__linux__)
    m_read = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_read < 0) {
        logFailure("eventfd", errno);
        return;
    }
    // Both ends are the same descriptor here, which is why the destructor closes m_write only when
    // it differs from m_read.
    m_write = m_read;
#else
    int ends[2];
    if (::pipe(ends) != 0) {
        logFailure("pipe", errno);
        return;
    }
    for (const int end : ends) {
        const int flags = ::fcntl(end, F_GETFL);
        if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0 || flags < 0 || ::fcntl(end, F_SETFL, flags | O_NONBLOCK) != 0) {
            // A flag that blocks its raiser, or leaks into children, is none.
            logFailure("pipe fcntl", errno);
            closeFd(ends[0]);
            closeFd(ends[1]);
            return;
        }
    }
    m_read = ends[0];
    m_write = ends[1];
#endif
}

EventFlag::~EventFlag()
{
    if (m_write != m_read)
        closeFd(m_write);
    closeFd(m_read);
}

void EventFlag::raise()
{
    if (m_write < 0)
        return;
#if defined(__linux__)
    // An eventfd accepts only 8-byte writes, and each one adds its value to the counter; five
    // raises leave a count of 5.
    const std::uint64_t one = 1;
    const void* data = &one;
    const std::size_t size = sizeof one;
#else
    const char one = 1;
    const void* data = &one;
    const std::size_t size = sizeof one;
#endif
    for (;;) {
        const ssize_t n = ::write(m_write, data, size);
        if (n == static_cast<ssize_t>(size))
            return;
        if (n < 0 && errno == EINTR)
            continue;
        // Full: already raised, and the waiter wakes all the same.
        if (n < 0 && errno == EAGAIN)
            return;
        // A short write (n not negative but not size) has no errno, so it is reported as EIO.
        logFailure("flag write", n < 0 ? errno : EIO);
        return;
    }
}

void EventFlag::lower()
{
    if (m_read < 0)
        return;
    for (;;) {
#if defined(__linux__)
        std::uint64_t count = 0;
        // One 8-byte read of an eventfd returns the whole count and resets it to zero, so a single
        // successful read lowers the flag.
        const ssize_t n = ::read(m_read, &count, sizeof count);
        if (n == static_cast<ssize_t>(sizeof count))
            return;
#else
        // Each raise on a pipe adds one byte, so reads repeat in 64-byte chunks until EAGAIN shows
        // the pipe is empty.
        char drain[64];
        const ssize_t n = ::read(m_read, drain, sizeof drain);
        if (n > 0)
            continue;
#endif
        if (n < 0 && errno == EINTR)
            continue;
        // Not raised: nothing to drop.
        if (n < 0 && errno == EAGAIN)
            return;
        logFailure("flag read", n < 0 ? errno : EIO);
        return;
    }
}

} // namespace orva
