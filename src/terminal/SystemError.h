#pragma once

// The text of a system error number for the log, safe on any thread: the
// number and the system's words for it, "22 (Invalid argument)". strerror
// may hand back a buffer shared by every thread; strerror_r is used instead,
// in whichever of its two forms the C library has (the GNU one returns the
// text, the POSIX one fills the buffer and returns a status). Plain C++ over
// POSIX.

#include <cstring>
#include <string>

namespace orva {

namespace systemerror {
// The GNU form: the text, in the buffer or a constant of the library's.
inline const char* textOf(const char* result, const char*)
{
    return result;
}
// The POSIX form: 0 when the buffer holds the text.
inline const char* textOf(int result, const char* buffer)
{
    return result == 0 ? buffer : nullptr;
}
} // namespace systemerror

inline std::string errorText(int error)
{
    char buffer[256] = {};
    const char* text = systemerror::textOf(::strerror_r(error, buffer, sizeof buffer), buffer);
    std::string result = std::to_string(error);
    if (text && *text)
        result += std::string(" (") + text + ")";
    return result;
}

} // namespace orva
