/*
 * Reads process facts from the system into ProcessStat and ProcessInfo. A text parser for
 * /proc/<pid>/stat lines builds on every system, and one of two back ends is chosen at compile
 * time. On macOS, sysctl's kinfo_proc records, KERN_PROCARGS2 and proc_pidinfo feed processInfo
 * and processesOfSession. On Linux, the /proc files are read whole and passed through
 * parseProcessStat. processClockNow and processClockPerSecond give the clock that startTime is
 * counted on, so a caller can compare a process's start with now.
 */
#include "terminal/ProcessInfo.h"

#include "terminal/SystemCalls.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <libproc.h>
#include <sys/proc.h>
#include <sys/sysctl.h>
#include <sys/time.h>
#endif

namespace orva {

namespace {
// A whole field of digits (with a sign where it may have one); none when the
// field is anything else.
template <typename Number>
std::optional<Number> numberOf(std::string_view field)
{
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // A trailing character, as in "12a" or "12 ", leaves `end` short of the field's end and
    // rejects the field; digits too large for Number give an error rather than a clipped value.
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<ProcessStat> parseProcessStat(std::string_view line)
{
    // "pid (": the pid holds no parenthesis, so the name starts at the first.
    const auto open = line.find('(');
    // rfind, because a name such as "a) (b" holds a ')' of its own: in "12 (a) (b) S 1 ...",
    // `open` is 3 and `close` is the ')' after b.
    const auto close = line.rfind(')');
    // open < 2 demands at least one pid digit and a blank before '('; close + 1 >= size rejects a
    // line that ends at the name.
    if (open == std::string_view::npos || open < 2 || line[open - 1] != ' ' || close == std::string_view::npos
        || close < open || close + 1 >= line.size() || line[close + 1] != ' ')
        return std::nullopt;
    // The fields after the name, the state (the 3rd) first and the start time
    // (the 22nd) last, each ended by a blank (or by the newline that ends the
    // line): a line cut inside the start time is not taken for a shorter one.
    std::array<std::string_view, 20> fields;
    // Steps past ')' and the blank after it, so the first field taken is the state.
    std::size_t at = close + 2;
    for (std::string_view& field : fields) {
        // Running off the line with no blank or newline left means the line was cut, and the whole
        // parse fails.
        const auto end = line.find_first_of(" \n", at);
        if (end == std::string_view::npos)
            return std::nullopt;
        field = line.substr(at, end - at);
        at = end + 1;
    }
    const auto pid = numberOf<pid_t>(line.substr(0, open - 1));
    // fields[0] is the state, so ppid, pgrp and session are fields 1 to 3, and starttime, the 22nd
    // field of the line, is fields[19].
    const auto parent = numberOf<pid_t>(fields[1]);
    const auto group = numberOf<pid_t>(fields[2]);
    const auto session = numberOf<pid_t>(fields[3]);
    const auto startTime = numberOf<std::uint64_t>(fields[19]);
    // The state must be exactly one character; any field that is not a whole number drops the
    // line.
    if (fields[0].size() != 1 || !pid || !parent || !group || !session || !startTime)
        return std::nullopt;
    ProcessStat stat;
    stat.pid = *pid;
    // Everything between the outer parentheses, with inner blanks and parentheses kept.
    stat.name = std::string(line.substr(open + 1, close - open - 1));
    stat.state = fields[0][0];
    stat.parent = *parent;
    stat.group = *group;
    stat.session = *session;
    stat.startTime = *startTime;
    return stat;
}

#if defined(__APPLE__)

namespace {
// The session is asked separately with getsid, which gives -1 for a process that can no longer be
// asked; the executable stays empty when proc_pidpath fails.
ProcessInfo fromKinfo(const kinfo_proc& k)
{
    ProcessInfo info;
    info.pid = k.kp_proc.p_pid;
    info.parent = k.kp_eproc.e_ppid;
    info.group = k.kp_eproc.e_pgid;
    info.session = ::getsid(info.pid);
    info.stopped = k.kp_proc.p_stat == SSTOP;
    info.zombie = k.kp_proc.p_stat == SZOMB;
    // Microseconds of the wall clock, the unit processClockNow uses here: 5 s and 250 µs give
    // 5000250.
    info.startTime = static_cast<std::uint64_t>(k.kp_proc.p_starttime.tv_sec) * 1000000u +
                     static_cast<std::uint64_t>(k.kp_proc.p_starttime.tv_usec);
    info.name = k.kp_proc.p_comm;
    char path[PROC_PIDPATHINFO_MAXSIZE];
    if (::proc_pidpath(info.pid, path, sizeof path) > 0)
        info.executable = path;
    return info;
}

// KERN_PROCARGS2: the argument count, the executable's path, padding, then
// the arguments, each ending in a NUL.
std::vector<std::string> argumentsOf(pid_t pid)
{
    std::vector<std::string> arguments;
    int mib[3] = {CTL_KERN, KERN_PROCARGS2, pid};
    size_t size = 0;
    // The first call only asks for the size; fewer bytes than an int leave no room for the
    // argument count, and the list stays empty.
    if (::sysctl(mib, 3, nullptr, &size, nullptr, 0) != 0 || size < sizeof(int))
        return arguments;
    std::vector<char> buffer(size);
    if (::sysctl(mib, 3, buffer.data(), &size, nullptr, 0) != 0 || size < sizeof(int))
        return arguments;
    int count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    std::size_t at = sizeof count;
    // Skips the path up to its NUL, then the run of NUL padding, leaving `at` on the first
    // argument.
    while (at < size && buffer[at] != '\0')
        ++at; // the executable's path
    while (at < size && buffer[at] == '\0')
        ++at;
    // Stops after `count` arguments, and what follows them is not read; a last argument with no
    // NUL before `size` is still taken.
    while (at < size && static_cast<int>(arguments.size()) < count) {
        const std::size_t start = at;
        while (at < size && buffer[at] != '\0')
            ++at;
        arguments.emplace_back(buffer.data() + start, at - start);
        // Steps past the NUL; when the inner loop stopped at `size`, `at` becomes size + 1 and the
        // outer loop ends.
        ++at;
    }
    return arguments;
}
} // namespace

std::optional<ProcessInfo> processInfo(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    int mib[4] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, pid};
    kinfo_proc k {};
    size_t size = sizeof k;
    // A size of 0 means no process has that pid even though the call succeeded.
    if (::sysctl(mib, 4, &k, &size, nullptr, 0) != 0 || size == 0)
        return std::nullopt;
    ProcessInfo info = fromKinfo(k);
    info.arguments = argumentsOf(pid);
    proc_vnodepathinfo paths {};
    // Only a full-size answer is used; otherwise `folder` stays empty.
    if (::proc_pidinfo(pid, PROC_PIDVNODEPATHINFO, 0, &paths, sizeof paths) == static_cast<int>(sizeof paths))
        info.folder = paths.pvi_cdir.vip_path;
    return info;
}

std::uint64_t processClockNow()
{
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_usec);
}

std::uint64_t processClockPerSecond()
{
    return 1000000u;
}

std::vector<ProcessInfo> processesOfSession(pid_t session)
{
    std::vector<ProcessInfo> result;
    int mib[3] = {CTL_KERN, KERN_PROC, KERN_PROC_ALL};
    size_t size = 0;
    if (::sysctl(mib, 3, nullptr, &size, nullptr, 0) != 0)
        return result;
    // 16 spare records leave room for processes started between the two calls; the second call's
    // size then trims the vector to the records written.
    std::vector<kinfo_proc> all(size / sizeof(kinfo_proc) + 16);
    size = all.size() * sizeof(kinfo_proc);
    if (::sysctl(mib, 3, all.data(), &size, nullptr, 0) != 0)
        return result;
    all.resize(size / sizeof(kinfo_proc));
    for (const kinfo_proc& k : all) {
        // A process that has ended since the list was taken makes getsid fail with -1, which no
        // real session matches.
        if (::getsid(k.kp_proc.p_pid) == session)
            result.push_back(fromKinfo(k));
    }
    return result;
}

#else

namespace {

// The whole of a small file under /proc; none when it cannot be read (the
// process may end while it is read).
std::optional<std::string> readSmallFile(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor out of children started while it is open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            content.append(buffer, static_cast<std::size_t>(n));
            // Reading stops once more than 65536 bytes are held, so a very long file yields only
            // its first part, at most one buffer past that mark.
            if (content.size() > 65536)
                break;
            continue;
        }
        // An interrupted read is retried; any other error drops what was read, and a read of 0 is
        // the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            closeFd(fd);
            return std::nullopt;
        }
        break;
    }
    closeFd(fd);
    return content;
}

// What /proc/<pid>/stat says of the process `pid`.
std::optional<ProcessInfo> infoFromStat(pid_t pid, const std::string& line)
{
    const auto stat = parseProcessStat(line);
    if (!stat)
        return std::nullopt;
    ProcessInfo info;
    // The pid comes from the caller, not from the line.
    info.pid = pid;
    info.name = stat->name;
    info.stopped = stat->stopped();
    info.zombie = stat->zombie();
    info.parent = stat->parent;
    info.group = stat->group;
    info.session = stat->session;
    info.startTime = stat->startTime;
    return info;
}

} // namespace

int openProcessStat(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

std::optional<ProcessStat> readProcessStat(int statFd)
{
    char text[1024];
    ssize_t n;
    do {
        // pread at offset 0 rereads the file from its start each time without moving the
        // descriptor's offset; a line longer than 1023 bytes is cut, and parseProcessStat rejects
        // it if the cut falls before the start time.
        n = ::pread(statFd, text, sizeof text - 1, 0);
    } while (n < 0 && errno == EINTR);
    // An error, as when the process has ended, or an empty read gives none.
    if (n <= 0)
        return std::nullopt;
    return parseProcessStat(std::string_view(text, static_cast<std::size_t>(n)));
}

std::optional<ProcessInfo> processInfo(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::string folder = "/proc/" + std::to_string(pid);
    const auto stat = readSmallFile(folder + "/stat");
    if (!stat)
        return std::nullopt;
    auto info = infoFromStat(pid, *stat);
    if (!info)
        return std::nullopt;
    char path[PATH_MAX];
    // readlink ends the text with no NUL, so exactly n bytes are copied; a failed read leaves the
    // field empty.
    const ssize_t n = ::readlink((folder + "/exe").c_str(), path, sizeof path - 1);
    if (n > 0)
        info->executable.assign(path, static_cast<std::size_t>(n));
    const ssize_t cwd = ::readlink((folder + "/cwd").c_str(), path, sizeof path - 1);
    if (cwd > 0)
        info->folder.assign(path, static_cast<std::size_t>(cwd));
    // cmdline holds NUL-ended arguments: "ls\0-l\0" gives {"ls", "-l"}, since `at` reaches the
    // size after the last NUL. A final stretch with no NUL is still taken, and an empty file gives
    // no arguments.
    if (const auto cmdline = readSmallFile(folder + "/cmdline")) {
        std::size_t at = 0;
        while (at < cmdline->size()) {
            const std::size_t end = cmdline->find('\0', at);
            info->arguments.push_back(cmdline->substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }
    return info;
}

std::vector<ProcessInfo> processesOfSession(pid_t session)
{
    std::vector<ProcessInfo> result;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return result;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        // Only names that are wholly a positive decimal number are process folders; other entries
        // are skipped.
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || !end || *end != '\0')
            continue;
        // A process that ends between readdir and this read is skipped.
        const auto stat = readSmallFile(std::string("/proc/") + entry->d_name + "/stat");
        if (!stat)
            continue;
        auto info = infoFromStat(static_cast<pid_t>(pid), *stat);
        if (info && info->session == session)
            result.push_back(*info);
    }
    ::closedir(proc);
    return result;
}

// The start time in /proc/<pid>/stat counts clock ticks since boot, suspend
// included: the boot-time clock in the same ticks.
std::uint64_t processClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Nanoseconds become ticks by dividing by nanoseconds per tick: at 100 ticks a second, 10 s
    // and 250000000 ns give 1000 + 25 = 1025.
    const auto perSecond = processClockPerSecond();
    return static_cast<std::uint64_t>(now.tv_sec) * perSecond
           + static_cast<std::uint64_t>(now.tv_nsec) / (1000000000u / perSecond);
}

std::uint64_t processClockPerSecond()
{
    // Asked once and kept; a failing or non-positive sysconf falls back to 100.
    static const std::uint64_t ticks = [] {
        const long value = ::sysconf(_SC_CLK_TCK);
        return value > 0 ? static_cast<std::uint64_t>(value) : 100u;
    }();
    return ticks;
}

#endif

} // namespace orva
