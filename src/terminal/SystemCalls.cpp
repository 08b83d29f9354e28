#include "terminal/SystemCalls.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orva {

namespace {
// strerror_r's GNU form: the text, in the buffer or a constant of the
// library's.
[[maybe_unused]] const char* textOf(const char* result, const char*)
{
    return result;
}
// Its POSIX form: 0 when the buffer holds the text.
[[maybe_unused]] const char* textOf(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}
} // namespace

std::string errorText(int error)
{
    char buffer[256] = {};
    const char* text = textOf(::strerror_r(error, buffer, sizeof buffer), buffer);
    std::string result = std::to_string(error);
    if (text && *text)
        result += std::string(" (") + text + ")";
    return result;
}

void closeFd(int& fd)
{
    if (fd < 0)
        return;
    ::close(fd);
    fd = -1;
}

int openSlave(const std::string& path, SlaveOpen mode)
{
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | (mode == SlaveOpen::nonBlocking ? O_NONBLOCK : 0));
}

std::optional<std::size_t> queuedInput(int fd)
{
    int queued = 0;
    if (::ioctl(fd, FIONREAD, &queued) != 0)
        return std::nullopt;
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

UnreadInput unreadInput(int fd)
{
    UnreadInput unread;
    pollfd readable{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&readable, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        unread.known = false;
        unread.failedCall = "터미널 poll";
        unread.error = errno;
        return unread;
    }
    if (ready == 0 || !(readable.revents & POLLIN))
        return unread;
    const auto queued = queuedInput(fd);
    if (!queued) {
        unread.failedCall = "FIONREAD";
        unread.error = errno;
    }
    // Readable: something is there, even where it could not be counted or
    // counts none.
    unread.bytes = queued && *queued > 0 ? *queued : 1;
    return unread;
}

} // namespace orva
