#pragma once

// Names the calling thread, as debuggers, profilers and /proc/<pid>/task/*/comm
// show it (at most 15 characters are kept). Plain C++ over POSIX.

#include <pthread.h>

namespace orva {

inline void nameThisThread(const char* name)
{
#if defined(__APPLE__)
    ::pthread_setname_np(name);
#elif defined(__linux__)
    ::pthread_setname_np(::pthread_self(), name);
#else
    (void)name;
#endif
}

} // namespace orva
