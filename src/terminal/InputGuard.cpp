#include "terminal/InputGuard.h"

#include "platform/Log.h"
#include "terminal/ProcessInfo.h"
#include "terminal/SteadyClock.h"
#include "terminal/SystemCalls.h"
#include "terminal/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <poll.h>
#include <signal.h>
#if defined(__APPLE__)
#include <sys/event.h>
#endif
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace orva {

namespace {

using Clock = std::chrono::steady_clock;

void logGuard(const std::string& text)
{
    logLine("[InputGuard] " + text);
}

#if defined(__linux__)
// The stat of `pid`, opened (see readProcessStat); -1 when it cannot be
// (logged unless the process is simply gone).
int openStat(pid_t pid)
{
    const int fd = openProcessStat(pid);
    if (fd < 0 && errno != ENOENT && errno != ESRCH)
        logGuard("/proc/" + std::to_string(pid) + "/stat 열기 실패: " + errorText(errno));
    return fd;
}
#else
// What the thread needs of a process, from what processInfo reads.
ProcessStat statOf(const ProcessInfo& info)
{
    ProcessStat stat;
    stat.pid = info.pid;
    stat.name = info.name;
    stat.state = info.zombie ? 'Z' : info.stopped ? 'T' : 'R';
    stat.parent = info.parent;
    stat.group = info.group;
    stat.session = info.session;
    stat.startTime = info.startTime;
    return stat;
}

std::optional<ProcessStat> stateOf(pid_t pid, std::uint64_t startTime)
{
    const auto info = processInfo(pid);
    if (!info || info->startTime != startTime)
        return std::nullopt;
    return statOf(*info);
}
#endif

} // namespace

struct InputGuard::Watch {
    pid_t reader = 0;
    std::uint64_t startTime = 0;
    // The reader's process group: what sendTo names, and what has to be in
    // front for a piece to be written.
    pid_t group = 0;
    // Readable the moment the reader ends: its process descriptor on Linux,
    // a kernel event queue on macOS; -1 where none could be made (then the
    // reader's end is looked for with the thread's other looks).
    int exitFd = -1;
    // Linux: its /proc stat, kept open (see readProcessStat).
    int statFd = -1;
    bool exitSeen = false;
    // The process that takes the terminal back when the reader's group
    // stops or ends: the reader's nearest ancestor outside that group, the
    // shell that started the job (a launcher in the group is passed over).
    // While a piece is unread it is held stopped (it waits for the job all
    // that time anyway), so that whatever the reader does, the shell reads
    // nothing before the piece is discarded; then it goes on, and finds the
    // job's stop or end.
    pid_t shell = 0;
    std::uint64_t shellStartTime = 0;
    int shellStatFd = -1;
    enum class Hold { none, stopping, held };
    Hold hold = Hold::none;
    Clock::time_point stopAskedAt;

    ~Watch()
    {
        releaseShell();
        closeFd(exitFd);
        closeFd(statFd);
        closeFd(shellStatFd);
    }

    std::optional<ProcessStat> state() const
    {
#if defined(__linux__)
        if (statFd < 0)
            return std::nullopt;
        return readProcessStat(statFd);
#else
        return stateOf(reader, startTime);
#endif
    }

    std::optional<ProcessStat> shellState() const
    {
#if defined(__linux__)
        if (shellStatFd < 0)
            return std::nullopt;
        return readProcessStat(shellStatFd);
#else
        return stateOf(shell, shellStartTime);
#endif
    }

    enum class ShellHold {
        // Held, or it cannot be: the piece may be written.
        ready,
        // Asked to stop, not stopped yet: looked at again shortly.
        waiting,
    };

    // Holds the shell stopped before a piece is written. It stops the moment
    // it runs (it sleeps, waiting for the job); until it has, the thread
    // waits without its lock and looks again (at least once after asking). Ready at once where it cannot
    // be held (it is this process, or stopped by someone else, or not ours
    // to signal), and after shellStopLimit in any case.
    ShellHold holdShell(Clock::time_point now)
    {
        if (hold == Hold::held)
            return ShellHold::ready;
        if (hold == Hold::none) {
            if (shell <= 1 || shell == ::getpid())
                return ShellHold::ready;
            const auto state = shellState();
            if (!state || state->zombie() || state->stopped())
                return ShellHold::ready;
            if (::kill(shell, SIGSTOP) != 0) {
                logGuard("셸을 멈출 수 없음: " + errorText(errno));
                return ShellHold::ready;
            }
            hold = Hold::stopping;
            stopAskedAt = now;
            // It has to run to stop: the thread waits for that at least once.
            return ShellHold::waiting;
        }
        const auto state = shellState();
        if (!state || state->stopped() || state->zombie()) {
            hold = Hold::held;
            return ShellHold::ready;
        }
        if (now - stopAskedAt >= shellStopLimit) {
            logGuard("셸이 " + std::to_string(shellStopLimit.count()) + "ms 안에 멈추지 않음: 그대로 씀");
            hold = Hold::held;
            return ShellHold::ready;
        }
        return ShellHold::waiting;
    }

    void releaseShell()
    {
        if (hold == Hold::none)
            return;
        hold = Hold::none;
        // Only the very process asked to stop: its descriptor names it.
        const auto state = shellState();
        if (!state || state->zombie() || state->startTime != shellStartTime)
            return;
        if (::kill(shell, SIGCONT) != 0)
            logGuard("셸을 다시 움직일 수 없음: " + errorText(errno));
    }
};

InputGuard::InputGuard(int master, std::string slavePath, ReaderGone readerGone, Hooks hooks)
    : m_master(master), m_slavePath(std::move(slavePath)), m_readerGone(std::move(readerGone)), m_hooks(std::move(hooks))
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
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        logGuard("시작 실패: 스레드를 만들 수 없음: " + errorText(error.code().value()));
        return false;
    }
    return true;
}

void InputGuard::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_held.clear();
        m_text.reset();
        m_unwritten = 0;
        m_unguardedWake.notify_all();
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

void InputGuard::send(std::span<const std::uint8_t> data, Origin origin, pid_t group, bool moreToCome)
{
    if (data.empty())
        return;
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    Item item{std::vector<std::uint8_t>(data.begin(), data.end()), 0, origin, origin == Origin::reader ? group : 0};
    if (m_unguarded) {
        // Nobody watches the reader: its bytes could reach the shell.
        if (origin == Origin::reader) {
            m_dropped += data.size();
            ++m_readerDiscards;
            return;
        }
        m_unwritten += data.size();
        m_queue.push_back(std::move(item));
        writeQueueLocked();
        if (!m_queue.empty())
            m_unguardedWake.notify_all();
        return;
    }
    // The person's bytes wait for the text on its way; the thread writes
    // them once it has ended. They count as unwritten only from then: what
    // is unread before the text's Return is the text's own.
    if (origin == Origin::person && m_text) {
        m_held.push_back(std::move(item));
        return;
    }
    m_unwritten += data.size();
    if (origin == Origin::reader) {
        if (moreToCome) {
            if (m_text && m_text->group != group)
                endTextLocked("another text");
            if (!m_text)
                m_text = Text{group, false, std::nullopt};
            m_text->closed = false;
            m_text->idleSince.reset();
        } else if (m_text && m_text->group == group) {
            m_text->closed = true;
            m_text->idleSince.reset();
        }
        // Bytes for the reader always go by the thread.
        m_queue.push_back(std::move(item));
        m_wake.raise();
        return;
    }
    // With nothing waiting before them and no piece unread, the person's and
    // the application's bytes are written here and now (a key reaches the
    // terminal without waiting for another thread); only what the terminal
    // does not take waits.
    if (m_queue.empty() && !m_pieceUnread && writeLocked(item, item.bytes.size()) == WriteResult::finished)
        return;
    m_queue.push_back(std::move(item));
    m_wake.raise();
}

void InputGuard::setShell(pid_t group)
{
    std::lock_guard lock(m_mutex);
    m_shellGroup = group;
}

void InputGuard::guard(pid_t reader, std::uint64_t startTime)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_unguarded)
        return;
    m_request = std::make_pair(reader, startTime);
    // The person's keys are the reader's group's from now on (see Counts);
    // the thread reads the group again from the very process it takes up.
    const pid_t group = reader > 0 ? ::getpgid(reader) : 0;
    m_guardedGroup = group > 0 ? group : 0;
    m_wake.raise();
}

std::uint64_t InputGuard::discardReaderInput()
{
    std::lock_guard lock(m_mutex);
    if (m_pieceUnread)
        discardLocked("asked");
    else if (dropReaderItemsLocked())
        ++m_readerDiscards;
    endTextLocked("asked");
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
    counts.personBytesToShell = m_personToShell;
    counts.personAtShellSinceCommand = m_personAtShellSinceCommand;
    counts.unwritten = m_unwritten;
    counts.dropped = m_dropped;
    counts.readerDiscards = m_readerDiscards;
    counts.personBytesAnswered = !m_personTyped || m_outputCount.load() > m_outputAtPersonWrite;
    counts.textOnItsWay = m_text.has_value();
    counts.unguarded = m_unguarded;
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
        // The person's bytes are the guarded reader's when its group has the
        // terminal and it reads it; otherwise whoever takes the terminal
        // next (the shell) gets them.
        const bool application = item.origin == Origin::application;
        const pid_t front = person || application ? ::tcgetpgrp(m_master) : -1;
        bool readers = false;
        if (person && m_guardedGroup > 0 && front == m_guardedGroup)
            readers = !m_watch || m_watch->group != m_guardedGroup || lookAtReader().keepsTheTerminal();
        // Output counted from before the write on: its echo may be read
        // before this thread runs again.
        const std::uint64_t outputBefore = m_outputCount.load();
        const ssize_t n = ::write(m_master, item.bytes.data() + item.written, upTo - item.written);
        if (n > 0) {
            m_lastWriteNs.store(steadyNanoseconds(), std::memory_order_relaxed);
            if (person) {
                m_personBytes += static_cast<std::uint64_t>(n);
                if (!readers)
                    m_personElsewhere += static_cast<std::uint64_t>(n);
                if (front > 0 && front == m_shellGroup) {
                    m_personToShell += static_cast<std::uint64_t>(n);
                    if (m_personAtShellSinceCommand == 0)
                        m_personAtShellSinceCommand = processClockNow();
                }
                m_personTyped = true;
                m_outputAtPersonWrite = outputBefore;
            }
            // A command line of the application's at the shell: the person's
            // keys are looked for afresh from here.
            if (application && front > 0 && front == m_shellGroup)
                m_personAtShellSinceCommand = 0;
            item.written += static_cast<std::size_t>(n);
            m_unwritten -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EAGAIN)
            return WriteResult::full;
        const std::size_t lost = item.bytes.size() - item.written;
        logGuard("쓰기 오류, " + std::to_string(lost) + "바이트 버림: " + errorText(errno));
        if (item.origin == Origin::reader)
            m_dropped += lost;
        m_unwritten -= lost;
        item.written = item.bytes.size();
        return WriteResult::finished;
    }
    return WriteResult::finished;
}

void InputGuard::writeQueueLocked()
{
    while (!m_queue.empty()) {
        Item& head = m_queue.front();
        if (head.origin != Origin::reader && writeLocked(head, head.bytes.size()) == WriteResult::full)
            return;
        m_queue.pop_front();
    }
}

void InputGuard::logFailureOnce(const char* what, int error) const
{
    const auto failure = std::make_pair(std::string(what), error);
    if (std::find(m_failuresLogged.begin(), m_failuresLogged.end(), failure) != m_failuresLogged.end())
        return;
    m_failuresLogged.push_back(failure);
    logGuard(std::string(what) + " 실패: " + errorText(error));
}

InputGuard::Look InputGuard::lookAtReader() const
{
    Look look;
    const auto state = m_watch->state();
    look.ended = m_watch->exitSeen || !state || state->zombie();
    look.stopped = state && state->stopped();
    const pid_t front = ::tcgetpgrp(m_master);
    if (front < 0)
        logFailureOnce("tcgetpgrp", errno);
    look.inFront = front == m_watch->group;
    termios modes {};
    if (::tcgetattr(m_master, &modes) == 0)
        look.raw = (modes.c_lflag & ICANON) == 0;
    else
        logFailureOnce("tcgetattr", errno);
    return look;
}

std::size_t InputGuard::unreadOnTerminal() const
{
    int slave = m_watchSlave;
    if (slave < 0) {
        slave = openSlave(m_slavePath);
        if (slave < 0) {
            logFailureOnce("터미널 열기", errno);
            return 0;
        }
    }
    // Where the terminal cannot be asked, a byte is taken as unread: the next
    // piece waits rather than risk reaching someone else.
    const UnreadInput unread = unreadInput(slave);
    if (unread.failedCall)
        logFailureOnce(unread.failedCall, unread.error);
    if (slave != m_watchSlave)
        closeFd(slave);
    return unread.known ? unread.bytes : 1;
}

void InputGuard::discardLocked(const char* why)
{
    // Nothing but the piece is on the terminal: nothing else is written while
    // it is unread, and it was written only once nothing was.
    int slave = m_watchSlave >= 0 ? m_watchSlave : openSlave(m_slavePath);
    std::optional<std::size_t> queued;
    if (slave < 0 || !(queued = queuedInput(slave)) || ::tcflush(slave, TCIFLUSH) != 0)
        logGuard(std::string("버리기 실패 (") + why + "): " + errorText(errno));
    if (slave != m_watchSlave)
        closeFd(slave);
    // Only now may the shell read again.
    if (m_watch)
        m_watch->releaseShell();
    const std::size_t unread = queued.value_or(0);
    m_pieceUnread = false;
    m_dropped += unread;
    // A piece found read whole (its reader got to it before this thread saw
    // so) lost nothing: its sender must not take it for one cut short and
    // send it again. One whose count is not known is taken as cut.
    if (!queued || unread > 0)
        ++m_readerDiscards;
    logGuard(std::string("읽히지 않은 ") + std::to_string(unread) + "바이트 버림 (" + why + ")");
    dropReaderItemsLocked();
    endTextLocked(why);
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

void InputGuard::endTextLocked(const char* why)
{
    if (!m_text)
        return;
    if (!m_held.empty()) {
        std::size_t held = 0;
        for (const Item& item : m_held)
            held += item.bytes.size();
        logGuard(std::string("글 뒤로 미룬 ") + std::to_string(held) + "바이트를 씀 (" + why + ")");
    }
    m_text.reset();
    for (Item& item : m_held) {
        m_unwritten += item.bytes.size();
        m_queue.push_back(std::move(item));
    }
    m_held.clear();
    m_wake.raise();
}

std::chrono::microseconds InputGuard::lookInterval()
{
    const auto now = Clock::now();
    if (!m_waitingSince)
        m_waitingSince = now;
    if (m_watchSlave < 0) {
        m_watchSlave = openSlave(m_slavePath);
        if (m_watchSlave < 0)
            logFailureOnce("터미널 열기", errno);
    }
    return now - *m_waitingSince < closeLookFor ? closeLook : slowLook;
}

std::unique_ptr<InputGuard::Watch> InputGuard::makeWatch(pid_t reader, std::uint64_t startTime)
{
    auto watch = std::make_unique<Watch>();
    watch->reader = reader;
    watch->startTime = startTime;
#if defined(SYS_pidfd_open)
    watch->exitFd = static_cast<int>(::syscall(SYS_pidfd_open, reader, 0));
    if (watch->exitFd < 0 && errno != ESRCH)
        logGuard("pidfd_open 실패 (끝은 가끔 살펴봄): " + errorText(errno));
#elif defined(__APPLE__)
    watch->exitFd = ::kqueue();
    if (watch->exitFd < 0) {
        logGuard("kqueue 실패 (끝은 가끔 살펴봄): " + errorText(errno));
    } else {
        struct kevent change;
        EV_SET(&change, reader, EVFILT_PROC, EV_ADD | EV_ONESHOT, NOTE_EXIT, 0, nullptr);
        if (::kevent(watch->exitFd, &change, 1, nullptr, 0, nullptr) != 0) {
            if (errno != ESRCH)
                logGuard("kevent 실패 (끝은 가끔 살펴봄): " + errorText(errno));
            closeFd(watch->exitFd);
        }
    }
#endif
#if defined(__linux__)
    watch->statFd = openStat(reader);
#endif
    // The descriptors name whatever had the pid when they were opened: it
    // must be the reader, still running.
    const auto state = watch->state();
    if (!state || state->zombie() || state->startTime != startTime)
        return nullptr;
    watch->group = state->group;
    // The nearest ancestor outside the reader's group: launchers in the
    // group are passed over (a chain of them is short; the bound only keeps
    // a looping read from going on).
    pid_t ancestor = state->parent;
    for (int depth = 0; depth < 64 && ancestor > 1; ++depth) {
#if defined(__linux__)
        int fd = openStat(ancestor);
        const auto info = fd >= 0 ? readProcessStat(fd) : std::nullopt;
#else
        const auto found = processInfo(ancestor);
        const auto info = found ? std::optional<ProcessStat>(statOf(*found)) : std::nullopt;
#endif
        if (!info) {
#if defined(__linux__)
            closeFd(fd);
#endif
            break;
        }
        if (info->group != watch->group) {
            watch->shell = ancestor;
            watch->shellStartTime = info->startTime;
#if defined(__linux__)
            watch->shellStatFd = fd;
#endif
            break;
        }
#if defined(__linux__)
        closeFd(fd);
#endif
        ancestor = info->parent;
    }
    return watch;
}

void InputGuard::installLocked(pid_t reader, std::unique_ptr<Watch> watch,
                               std::vector<std::pair<pid_t, std::uint64_t>>& gone)
{
    endWatchLocked(nullptr);
    // A newer guard() came while this one was looked at: that one counts
    // (taken up on the next round).
    if (m_request || reader <= 0)
        return;
    if (!watch) {
        m_guardedGroup = 0;
        gone.emplace_back(reader, m_personBytes);
        return;
    }
    m_guardedGroup = watch->group;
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
    endTextLocked(gone ? "the reader ended" : "no longer guarded");
    if (gone) {
        // From now on the terminal's keys are nobody's but the shell's.
        if (m_guardedGroup == m_watch->group)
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
                wait.watchingPiece = true;
                return wait;
            }
            m_pieceUnread = false;
            m_waitingSince.reset();
        }
        if (m_queue.empty()) {
            if (!m_text)
                return wait;
            // Everything of the text sent so far has been read.
            if (m_text->closed) {
                endTextLocked("read");
                continue;
            }
            if (!m_watch || m_watch->group != m_text->group || !lookAtReader().keepsTheTerminal()) {
                endTextLocked("the reader left");
                continue;
            }
            const auto now = Clock::now();
            if (!m_text->idleSince)
                m_text->idleSince = now;
            const auto idle = now - *m_text->idleSince;
            if (idle >= textHoldLimit) {
                endTextLocked("no more of it came");
                continue;
            }
            wait.lookAgain = std::min<std::chrono::microseconds>(
                textLook, std::chrono::duration_cast<std::chrono::microseconds>(textHoldLimit - idle) + std::chrono::microseconds(1));
            return wait;
        }
        Item& head = m_queue.front();
        if (head.origin != Origin::reader) {
            if (writeLocked(head, head.bytes.size()) == WriteResult::full) {
                wait.writable = true;
                return wait;
            }
            m_queue.pop_front();
            continue;
        }
        if (!m_watch || head.group != m_watch->group || !lookAtReader().keepsTheTerminal()) {
            dropReaderItemsLocked();
            ++m_readerDiscards;
            // Whatever of a text was still to come is dropped as well.
            endTextLocked("its bytes dropped");
            continue;
        }
        // What was written before it (the person's keys) is read first.
        if (unreadOnTerminal() > 0) {
            wait.lookAgain = lookInterval();
            wait.watchingPiece = true;
            return wait;
        }
        if (m_watch->holdShell(Clock::now()) == Watch::ShellHold::waiting) {
            // Waited for without the lock: looked at again on the next round,
            // where everything is looked at anew.
            wait.lookAgain = shellStopLook;
            wait.shellStopping = m_watch->shell;
            return wait;
        }
        const auto rest = std::span<const std::uint8_t>(head.bytes).subspan(head.written);
        const std::size_t piece = pieceEnds(rest).front();
        const std::size_t before = head.written;
        const WriteResult result = writeLocked(head, head.written + piece);
        if (head.written > before) {
            m_pieceUnread = true;
            m_waitingSince = Clock::now();
        }
        if (head.written == head.bytes.size()) {
            m_queue.pop_front();
        } else if (result == WriteResult::full && !m_pieceUnread) {
            wait.writable = true;
            return wait;
        }
    }
}

void InputGuard::giveUpLocked(int error)
{
    logGuard("기다릴 수 없음 (" + errorText(error)
             + "): 이제부터 바로 씀, 읽는 프로그램 몫은 버림");
    m_unguarded = true;
    if (m_pieceUnread)
        discardLocked("the guard gave up");
    else if (dropReaderItemsLocked())
        ++m_readerDiscards;
    endTextLocked("the guard gave up");
    // No report of the reader's end: it has not ended, it is only no
    // longer watched. The shell goes on.
    m_watch.reset();
    m_request.reset();
    m_closeWatching = false;
    m_waitingSince.reset();
    closeFd(m_watchSlave);
}

void InputGuard::runUnguarded()
{
    // The person's keys must keep reaching the terminal: what it does not
    // take at once is tried again here as it makes room, every few
    // milliseconds, without poll.
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return;
        writeQueueLocked();
        if (m_queue.empty())
            m_unguardedWake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        else
            m_unguardedWake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stopping; });
    }
}

void InputGuard::run()
{
    nameThisThread("pty-input");
    std::vector<std::pair<pid_t, std::uint64_t>> gone;
    for (;;) {
        // A reader to take up is looked at (its group, its shell) without
        // the lock: the caller's calls go on meanwhile.
        std::optional<std::pair<pid_t, std::uint64_t>> request;
        {
            std::lock_guard lock(m_mutex);
            request = std::exchange(m_request, std::nullopt);
        }
        std::unique_ptr<Watch> made;
        if (request && request->first > 0)
            made = makeWatch(request->first, request->second);
        Wait wait;
        int exitFd = -1;
        {
            std::lock_guard lock(m_mutex);
            if (request)
                installLocked(request->first, std::move(made), gone);
            wait = step(gone);
            // Nothing for the reader unread or still to come: the shell goes on.
            if (m_watch && !m_pieceUnread
                && std::none_of(m_queue.begin(), m_queue.end(), [](const Item& item) { return item.origin == Origin::reader; }))
                m_watch->releaseShell();
            m_closeWatching = wait.watchingPiece;
            if (!wait.watchingPiece) {
                m_waitingSince.reset();
                closeFd(m_watchSlave);
            }
            if (m_watch && !m_watch->exitSeen)
                exitFd = m_watch->exitFd;
            // Without a descriptor for the reader's end, it is looked for now
            // and then.
            if (m_watch && exitFd < 0 && !wait.lookAgain)
                wait.lookAgain = std::chrono::milliseconds(50);
        }
        for (const auto& [reader, person] : gone) {
            if (m_readerGone)
                m_readerGone(reader, person);
        }
        gone.clear();
        if (wait.stop)
            return;
        if (wait.shellStopping > 0 && m_hooks.waitingForShellStop)
            m_hooks.waitingForShellStop(wait.shellStopping);
        const std::optional<std::chrono::microseconds> timeout = wait.lookAgain;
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
        if (const int failure = m_hooks.waitFailure ? m_hooks.waitFailure() : 0; failure != 0) {
            r = -1;
            errno = failure;
        } else {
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
        }
        if (r < 0 && errno == EINTR)
            continue;
        m_wakeups.fetch_add(1);
        if (r < 0) {
            // Not a thread that ends with bytes queued: the guard gives up
            // watching and writes on (see the header).
            const int error = errno;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                giveUpLocked(error);
            }
            runUnguarded();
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
