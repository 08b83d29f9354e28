#pragma once

// Readings of the steady clock as plain numbers, for times kept in atomics
// and compared across threads (when bytes were last written to the terminal
// or read from it, when the person last typed). Plain C++.

#include <chrono>
#include <cstdint>

namespace orva {

// Now, in nanoseconds of the steady clock.
inline std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whole milliseconds from `since` (a steadyNanoseconds() reading) to now.
inline std::int64_t steadyMillisecondsSince(std::int64_t since)
{
    return (steadyNanoseconds() - since) / 1'000'000;
}

} // namespace orva
