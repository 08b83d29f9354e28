#include "terminal/InputGuard.h"

#include "platform/Log.h"
#include "terminal/ProcessInfo.h"
#include "terminal/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#if defined(__APPLE__)
#include <sys/event.h>
#endif
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace orva {

namespace {

void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void logGuard(const std::string& text)
{
    logLine("[InputGuard] " + text);
}

std::string errorText(int error)
{
    return std::to_string(error) + " (" + std::strerror(error) + ")";
}

// What the thread needs of a process: whether it still runs, and how.
struct ProcessState {
    bool stopped = false;
    bool zombie = false;
    std::uint64_t startTime = 0;
    pid_t parent = 0;
};

#if defined(__linux__)
// /proc/<pid>/stat read through a descriptor kept open: it names the process
// it was opened for and no later one with its pid (that one's end makes the
// read fail). "pid (comm) state ppid ... starttime" with the start time the
// 22nd field; the name may hold blanks and parentheses, so it ends at the
// last ')'.
std::optional<ProcessState> readState(int statFd)
{
    char text[1024];
    ssize_t n;
    do {
        n = ::pread(statFd, text, sizeof text - 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return std::nullopt;
    const std::string_view stat(text, static_cast<std::size_t>(n));
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos || close + 2 >= stat.size())
        return std::nullopt;
    ProcessState state;
    const char letter = stat[close + 2];
    state.stopped = letter == 'T' || letter == 't';
    state.zombie = letter == 'Z' || letter == 'X';
    // Fields after the name: state is the 3rd, the parent the 4th, the start
    // time the 22nd.
    state.parent = static_cast<pid_t>(std::strtol(std::string(stat.substr(close + 4, 16)).c_str(), nullptr, 10));
    std::size_t at = close + 2;
    for (int field = 3; field < 22; ++field) {
        at = stat.find(' ', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        ++at;
    }
    state.startTime = std::strtoull(std::string(stat.substr(at, 24)).c_str(), nullptr, 10);
    return state;
}
#endif

} // namespace

struct InputGuard::Watch {
    pid_t reader = 0;
    std::uint64_t startTime = 0;
    // Readable the moment the reader ends: its process descriptor on Linux,
    // a kernel event queue on macOS; -1 where none could be made (then the
    // reader's end is looked for with the thread's other looks).
    int exitFd = -1;
    // Linux: its /proc stat, kept open (see readState).
    int statFd = -1;
    bool exitSeen = false;
    // The process that takes the terminal back when the reader stops or
    // ends: the shell that started it. While a piece is unread it is held
    // stopped (it waits for the reader all that time anyway), so that
    // whatever the reader does, the shell reads nothing before the piece is
    // discarded; then it goes on, and finds the reader's stop or end.
    pid_t parent = 0;
    std::uint64_t parentStartTime = 0;
    bool parentHeld = false;

    ~Watch()
    {
        releaseParent();
        closeFd(exitFd);
        closeFd(statFd);
    }

    std::optional<ProcessState> state() const
    {
#if defined(__linux__)
        if (statFd < 0)
            return std::nullopt;
        return readState(statFd);
#else
        const auto info = processInfo(reader);
        if (!info || info->startTime != startTime)
            return std::nullopt;
        return ProcessState{info->stopped, info->zombie, info->startTime, info->parent};
#endif
    }

    // Holds the parent stopped; false where it cannot be (it is this
    // process, or stopped by someone else, or not ours to signal).
    bool holdParent()
    {
        if (parentHeld)
            return true;
        if (parent <= 1 || parent == ::getpid())
            return false;
        const auto info = processInfo(parent);
        if (!info || info->startTime != parentStartTime || info->zombie || info->stopped)
            return false;
        if (::kill(parent, SIGSTOP) != 0) {
            logGuard("셸을 멈출 수 없음: " + errorText(errno));
            return false;
        }
        parentHeld = true;
        // It stops the moment it runs (it sleeps, waiting for the reader).
        for (int look = 0; look < 2000; ++look) {
            const auto now = processInfo(parent);
            if (!now || now->stopped || now->zombie)
                break;
            const timespec pause{0, 50000};
            ::nanosleep(&pause, nullptr);
        }
        return true;
    }

    void releaseParent()
    {
        if (!parentHeld)
            return;
        parentHeld = false;
        const auto info = processInfo(parent);
        if (info && info->startTime == parentStartTime)
            ::kill(parent, SIGCONT);
    }
};

InputGuard::InputGuard(int master, std::string slavePath, ReaderGone readerGone)
    : m_master(master), m_slavePath(std::move(slavePath)), m_readerGone(std::move(readerGone))
{
}

InputGuard::~InputGuard()
{
    stop();
}

bool InputGuard::start()
{
    if (!m_stop.valid() || !m_wake.valid()) {
        logGuard("시작 실패: 깨우는 신호를 만들 수 없음");
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void InputGuard::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_unwritten = 0;
    }
    m_stop.raise();
    if (m_thread.joinable())
        m_thread.join();
    m_watch.reset();
    closeFd(m_watchSlave);
}

std::vector<std::size_t> InputGuard::pieceEnds(std::span<const std::uint8_t> data, std::size_t limit)
{
    std::vector<std::size_t> ends;
    limit = std::max<std::size_t>(limit, 4);
    const auto control = [](std::uint8_t byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7f; };
    const auto continuation = [](std::uint8_t byte) { return (byte & 0xC0) == 0x80; };
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = start + 1;
        while (end < data.size() && end - start < limit && !control(data[end]))
            ++end;
        // Not inside a character: back to the start of the one cut.
        if (end < data.size() && end - start == limit) {
            std::size_t cut = end;
            while (cut > start + 1 && continuation(data[cut]))
                --cut;
            end = cut;
        }
        ends.push_back(end);
        start = end;
    }
    return ends;
}

void InputGuard::send(std::span<const std::uint8_t> data, Origin origin, pid_t group)
{
    if (data.empty())
        return;
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_unwritten += data.size();
    Item item{std::vector<std::uint8_t>(data.begin(), data.end()), 0, origin, origin == Origin::reader ? group : 0};
    // With nothing waiting before them and no piece unread, the person's and
    // the application's bytes are written here and now (a key reaches the
    // terminal without waiting for another thread); only what the terminal
    // does not take waits. Bytes for the reader always go by the thread.
    if (origin != Origin::reader && m_queue.empty() && !m_pieceUnread
        && writeLocked(item, item.bytes.size()) == WriteResult::finished)
        return;
    m_queue.push_back(std::move(item));
    m_wake.raise();
}

void InputGuard::guard(pid_t reader, std::uint64_t startTime)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_request = std::make_pair(reader, startTime);
    // The person's keys are the reader's from now on (see Counts).
    m_guardedGroup = reader > 0 ? reader : 0;
    m_wake.raise();
}

std::uint64_t InputGuard::discardReaderInput()
{
    std::lock_guard lock(m_mutex);
    if (m_pieceUnread)
        discardLocked("asked");
    else if (dropReaderItemsLocked())
        ++m_readerDiscards;
    // What waited behind is written by the thread.
    m_wake.raise();
    return m_personBytes;
}

InputGuard::Counts InputGuard::counts() const
{
    std::lock_guard lock(m_mutex);
    Counts counts;
    counts.personBytes = m_personBytes;
    counts.personBytesElsewhere = m_personElsewhere;
    counts.unwritten = m_unwritten;
    counts.dropped = m_dropped;
    counts.readerDiscards = m_readerDiscards;
    counts.personBytesAnswered = !m_personTyped || m_outputCount.load() > m_outputAtPersonWrite;
    return counts;
}

void InputGuard::outputArrived()
{
    m_outputCount.fetch_add(1);
    // What the reader does with a piece shows in its output: looked at now.
    if (m_closeWatching.load())
        m_wake.raise();
}

InputGuard::WriteResult InputGuard::writeLocked(Item& item, std::size_t upTo)
{
    while (item.written < upTo) {
        const bool person = item.origin == Origin::person;
        // The person's bytes are the guarded reader's when it has the
        // terminal and reads it; otherwise whoever takes the terminal next
        // (the shell) gets them.
        bool readers = false;
        if (person && m_guardedGroup > 0 && ::tcgetpgrp(m_master) == m_guardedGroup)
            readers = !m_watch || m_watch->reader != m_guardedGroup || lookAtReader().keepsTheTerminal();
        // Output counted from before the write on: its echo may be read
        // before this thread runs again.
        const std::uint64_t outputBefore = m_outputCount.load();
        const ssize_t n = ::write(m_master, item.bytes.data() + item.written, upTo - item.written);
        if (n > 0) {
            m_lastWriteNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count(),
                                std::memory_order_relaxed);
            if (person) {
                m_personBytes += static_cast<std::uint64_t>(n);
                if (!readers)
                    m_personElsewhere += static_cast<std::uint64_t>(n);
                m_personTyped = true;
                m_outputAtPersonWrite = outputBefore;
            }
            item.written += static_cast<std::size_t>(n);
            m_unwritten -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EAGAIN)
            return WriteResult::full;
        logLine("[LocalProcess] 쓰기 오류: " + std::to_string(errno));
        m_unwritten -= item.bytes.size() - item.written;
        item.written = item.bytes.size();
        return WriteResult::finished;
    }
    return WriteResult::finished;
}

InputGuard::Look InputGuard::lookAtReader() const
{
    Look look;
    const auto state = m_watch->state();
    look.ended = m_watch->exitSeen || !state || state->zombie;
    look.stopped = state && state->stopped;
    look.inFront = ::tcgetpgrp(m_master) == m_watch->reader;
    termios modes {};
    look.raw = ::tcgetattr(m_master, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    return look;
}

std::size_t InputGuard::unreadOnTerminal() const
{
    int slave = m_watchSlave;
    if (slave < 0) {
        slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0) {
            logGuard("터미널 열기 실패: " + errorText(errno));
            return 0;
        }
    }
    // Bytes just written may still be on their way into the terminal's input
    // queue, where FIONREAD does not see them yet; poll waits for them first.
    pollfd readable{slave, POLLIN, 0};
    std::size_t unread = 0;
    if (::poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN)) {
        int queued = 0;
        unread = ::ioctl(slave, FIONREAD, &queued) == 0 && queued > 0 ? static_cast<std::size_t>(queued) : 1;
    }
    if (slave != m_watchSlave)
        ::close(slave);
    return unread;
}

void InputGuard::discardLocked(const char* why)
{
    // Nothing but the piece is on the terminal: nothing else is written while
    // it is unread, and it was written only once nothing was.
    const int slave = m_watchSlave >= 0 ? m_watchSlave : ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int queued = 0;
    if (slave < 0 || ::ioctl(slave, FIONREAD, &queued) != 0 || ::tcflush(slave, TCIFLUSH) != 0)
        logGuard(std::string("버리기 실패 (") + why + "): " + errorText(errno));
    if (slave >= 0 && slave != m_watchSlave)
        ::close(slave);
    // Only now may the shell read again.
    if (m_watch)
        m_watch->releaseParent();
    const std::size_t unread = queued > 0 ? static_cast<std::size_t>(queued) : 0;
    m_pieceUnread = false;
    m_dropped += unread;
    ++m_readerDiscards;
    logGuard(std::string("읽히지 않은 ") + std::to_string(unread) + "바이트 버림 (" + why + ")");
    dropReaderItemsLocked();
}

bool InputGuard::dropReaderItemsLocked()
{
    bool dropped = false;
    for (auto item = m_queue.begin(); item != m_queue.end();) {
        if (item->origin != Origin::reader) {
            ++item;
            continue;
        }
        const std::size_t left = item->bytes.size() - item->written;
        m_unwritten -= left;
        m_dropped += left;
        dropped = true;
        item = m_queue.erase(item);
    }
    return dropped;
}

std::chrono::microseconds InputGuard::lookInterval()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_waitingSince)
        m_waitingSince = now;
    if (m_watchSlave < 0)
        m_watchSlave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return now - *m_waitingSince < closeLookFor ? closeLook : slowLook;
}

void InputGuard::adoptLocked(pid_t reader, std::uint64_t startTime, std::vector<std::pair<pid_t, std::uint64_t>>& gone)
{
    endWatchLocked(nullptr);
    if (reader <= 0)
        return;
    auto watch = std::make_unique<Watch>();
    watch->reader = reader;
    watch->startTime = startTime;
#if defined(SYS_pidfd_open)
    watch->exitFd = static_cast<int>(::syscall(SYS_pidfd_open, reader, 0));
#elif defined(__APPLE__)
    watch->exitFd = ::kqueue();
    if (watch->exitFd >= 0) {
        struct kevent change;
        EV_SET(&change, reader, EVFILT_PROC, EV_ADD | EV_ONESHOT, NOTE_EXIT, 0, nullptr);
        if (::kevent(watch->exitFd, &change, 1, nullptr, 0, nullptr) != 0)
            closeFd(watch->exitFd);
    }
#endif
#if defined(__linux__)
    const std::string stat = "/proc/" + std::to_string(reader) + "/stat";
    watch->statFd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    // The descriptors name whatever had the pid when they were opened: it
    // must be the reader, still running.
    const auto state = watch->state();
    if (state && state->parent > 0) {
        if (const auto parent = processInfo(state->parent)) {
            watch->parent = parent->pid;
            watch->parentStartTime = parent->startTime;
        }
    }
    if (!state || state->zombie || state->startTime != startTime) {
        if (m_guardedGroup == reader)
            m_guardedGroup = 0;
        gone.emplace_back(reader, m_personBytes);
        return;
    }
    m_watch = std::move(watch);
}

void InputGuard::endWatchLocked(std::vector<std::pair<pid_t, std::uint64_t>>* gone)
{
    if (!m_watch)
        return;
    if (m_pieceUnread)
        discardLocked(gone ? "the reader ended" : "no longer guarded");
    else if (dropReaderItemsLocked())
        ++m_readerDiscards;
    if (gone) {
        // From now on the terminal's keys are nobody's but the shell's.
        if (m_guardedGroup == m_watch->reader)
            m_guardedGroup = 0;
        gone->emplace_back(m_watch->reader, m_personBytes);
    }
    m_watch.reset();
}

InputGuard::Wait InputGuard::step(std::vector<std::pair<pid_t, std::uint64_t>>& gone)
{
    Wait wait;
    if (m_stopping) {
        wait.stop = true;
        return wait;
    }
    if (m_request) {
        const auto [reader, startTime] = *m_request;
        m_request.reset();
        adoptLocked(reader, startTime, gone);
    }
    if (m_watch && (m_watch->exitSeen || (m_watch->exitFd < 0 && lookAtReader().ended)))
        endWatchLocked(&gone);
    for (;;) {
        if (m_pieceUnread) {
            // How the reader stands first, then what is unread: while lines
            // are collected, part of a line does not count as unread, so a
            // piece is taken as read only if the reader still took keys as
            // they come after it was written.
            const Look look = lookAtReader();
            if (!look.keepsTheTerminal()) {
                discardLocked(look.ended     ? "the reader ended"
                              : look.stopped ? "the reader stopped"
                              : !look.inFront ? "the reader lost the terminal"
                                              : "the reader went back to whole lines");
                continue;
            }
            if (unreadOnTerminal() > 0) {
                wait.lookAgain = lookInterval();
                return wait;
            }
            m_pieceUnread = false;
            m_waitingSince.reset();
        }
        if (m_queue.empty())
            return wait;
        Item& head = m_queue.front();
        if (head.origin != Origin::reader) {
            if (writeLocked(head, head.bytes.size()) == WriteResult::full) {
                wait.writable = true;
                return wait;
            }
            m_queue.pop_front();
            continue;
        }
        if (!m_watch || head.group != m_watch->reader || !lookAtReader().keepsTheTerminal()) {
            dropReaderItemsLocked();
            ++m_readerDiscards;
            continue;
        }
        // What was written before it (the person's keys) is read first.
        if (unreadOnTerminal() > 0) {
            wait.lookAgain = lookInterval();
            return wait;
        }
        m_watch->holdParent();
        const auto rest = std::span<const std::uint8_t>(head.bytes).subspan(head.written);
        const std::size_t piece = pieceEnds(rest).front();
        const std::size_t before = head.written;
        const WriteResult result = writeLocked(head, head.written + piece);
        if (head.written > before) {
            m_pieceUnread = true;
            m_waitingSince = std::chrono::steady_clock::now();
        }
        if (head.written == head.bytes.size()) {
            m_queue.pop_front();
        } else if (result == WriteResult::full && !m_pieceUnread) {
            wait.writable = true;
            return wait;
        }
    }
}

void InputGuard::run()
{
    nameThisThread("pty-input");
    std::vector<std::pair<pid_t, std::uint64_t>> gone;
    for (;;) {
        Wait wait;
        int exitFd = -1;
        {
            std::lock_guard lock(m_mutex);
            wait = step(gone);
            // Nothing for the reader unread or still to come: the shell goes on.
            if (m_watch && !m_pieceUnread
                && std::none_of(m_queue.begin(), m_queue.end(), [](const Item& item) { return item.origin == Origin::reader; }))
                m_watch->releaseParent();
            m_closeWatching = wait.lookAgain.has_value();
            if (!wait.lookAgain) {
                m_waitingSince.reset();
                closeFd(m_watchSlave);
            }
            if (m_watch && !m_watch->exitSeen)
                exitFd = m_watch->exitFd;
        }
        for (const auto& [reader, person] : gone) {
            if (m_readerGone)
                m_readerGone(reader, person);
        }
        gone.clear();
        if (wait.stop)
            return;
        // Without a descriptor for the reader's end, it is looked for now
        // and then.
        std::optional<std::chrono::microseconds> timeout = wait.lookAgain;
        {
            std::lock_guard lock(m_mutex);
            if (m_watch && exitFd < 0 && !timeout)
                timeout = std::chrono::milliseconds(50);
        }
        pollfd fds[4] = {{m_stop.fd(), POLLIN, 0}, {m_wake.fd(), POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
        nfds_t count = 2;
        int exitIndex = -1;
        if (exitFd >= 0) {
            exitIndex = static_cast<int>(count);
            fds[count++] = {exitFd, POLLIN, 0};
        }
        if (wait.writable)
            fds[count++] = {m_master, POLLOUT, 0};
        int r;
#if defined(__linux__)
        timespec ts {};
        if (timeout) {
            ts.tv_sec = static_cast<time_t>(timeout->count() / 1000000);
            ts.tv_nsec = static_cast<long>(timeout->count() % 1000000) * 1000;
        }
        r = ::ppoll(fds, count, timeout ? &ts : nullptr, nullptr);
#else
        r = ::poll(fds, count, timeout ? std::max<int>(1, static_cast<int>((timeout->count() + 999) / 1000)) : -1);
#endif
        if (r < 0 && errno == EINTR)
            continue;
        m_wakeups.fetch_add(1);
        if (r < 0) {
            logGuard("poll 실패: " + errorText(errno));
            return;
        }
        if (r == 0)
            continue;
        if (fds[0].revents)
            return;
        if (fds[1].revents)
            m_wake.lower();
        if (exitIndex >= 0 && fds[exitIndex].revents) {
            std::lock_guard lock(m_mutex);
            if (m_watch && m_watch->exitFd == exitFd)
                m_watch->exitSeen = true;
        }
    }
}

} // namespace orva
