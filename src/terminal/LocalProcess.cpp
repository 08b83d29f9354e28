#include "terminal/LocalProcess.h"

#include "platform/Log.h"
#include "terminal/SteadyClock.h"
#include "terminal/SystemCalls.h"
#include "terminal/ThreadName.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace orva {

namespace {

// Waits for the child `pid` to end and collects it: its pid, or -1 (logged)
// where it cannot be collected.
pid_t collectChild(pid_t pid, int& status)
{
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0)
        logLine("[LocalProcess] waitpid 실패: " + errorText(errno));
    return reaped;
}

constexpr auto terminateGrace = std::chrono::milliseconds(500);
// After the child has ended, output still arriving is read until the master
// reports end of data, or until it stays quiet this long (a descendant may keep
// the terminal open).
constexpr int drainQuietMs = 100;

// Gives the terminal `master` its size (its foreground job gets SIGWINCH); a
// failure is logged.
void resizeTerminal(int master, const WindowSize& size)
{
    struct winsize ws {};
    ws.ws_row = size.rows;
    ws.ws_col = size.cols;
    ws.ws_xpixel = size.pixelWidth;
    ws.ws_ypixel = size.pixelHeight;
    if (::ioctl(master, TIOCSWINSZ, &ws) != 0)
        logLine("[LocalProcess] 창 크기 설정 실패: " + errorText(errno));
}

} // namespace

LocalProcess::LocalProcess(MainExecutor mainExecutor)
    : m_mainExecutor(std::move(mainExecutor)), m_alive(std::make_shared<LocalProcess*>(this))
{
}

LocalProcess::~LocalProcess()
{
    // No callbacks into an owner that is being torn down.
    m_runningChanged = nullptr;
    m_delegate = nullptr;
    if (m_pid > 0 && !m_released) {
        m_running = false;
        endChild();
    }
    stop();
    m_alive.reset();
}

std::string LocalProcess::utf8LocaleName()
{
    locale_t probe = ::newlocale(LC_ALL_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    if (probe) {
        ::freelocale(probe);
        return "en_US.UTF-8";
    }
    return "C.UTF-8";
}

std::vector<std::string> LocalProcess::childEnvironment(const std::optional<std::vector<std::string>>& additions)
{
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    auto put = [&](const std::string& key, const std::string& value) {
        if (values.find(key) == values.end())
            keys.push_back(key);
        values[key] = value;
    };
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto eq = text.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        put(text.substr(0, eq), text.substr(eq + 1));
    }
    const std::string locale = utf8LocaleName();
    put("TERM", "xterm-256color");
    put("COLORTERM", "truecolor");
    put("LANG", locale);
    put("LC_ALL", locale);
    if (values.find("PATH") == values.end())
        put("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/opt/homebrew/bin");
    if (additions) {
        for (const std::string& element : *additions) {
            const auto eq = element.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = element.substr(0, eq);
            const std::string value = element.substr(eq + 1);
            if (key.empty() || value.empty())
                continue;
            put(key, value);
        }
    }
    std::vector<std::string> result;
    result.reserve(keys.size());
    for (const std::string& key : keys)
        result.push_back(key + "=" + values[key]);
    return result;
}

bool LocalProcess::createPTY()
{
    m_masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_masterFd < 0) {
        logLine("[LocalProcess] posix_openpt 실패: " + errorText(errno));
        return false;
    }
    // Where posix_openpt does not take O_CLOEXEC: a master inherited by a
    // child would keep the terminal from ever hanging up.
    if (::fcntl(m_masterFd, F_SETFD, FD_CLOEXEC) != 0) {
        logLine("[LocalProcess] F_SETFD 실패: " + errorText(errno));
        closeFd(m_masterFd);
        return false;
    }
    // Writes on the owner's thread must never block it: the input guard
    // writes what the terminal does not take later.
    const int flags = ::fcntl(m_masterFd, F_GETFL);
    if (flags < 0 || ::fcntl(m_masterFd, F_SETFL, flags | O_NONBLOCK) != 0) {
        logLine(std::string("[LocalProcess] ") + (flags < 0 ? "F_GETFL" : "F_SETFL") + " 실패: " + errorText(errno));
        closeFd(m_masterFd);
        return false;
    }
    if (::grantpt(m_masterFd) != 0) {
        logLine("[LocalProcess] grantpt 실패: " + errorText(errno));
        closeFd(m_masterFd);
        return false;
    }
    if (::unlockpt(m_masterFd) != 0) {
        logLine("[LocalProcess] unlockpt 실패: " + errorText(errno));
        closeFd(m_masterFd);
        return false;
    }
    char name[128];
    if (const int error = ::ptsname_r(m_masterFd, name, sizeof name); error != 0) {
        logLine("[LocalProcess] ptsname 실패: " + errorText(error));
        closeFd(m_masterFd);
        return false;
    }
    m_slavePath = name;
    // Not this process's controlling terminal; the child makes it its own.
    m_slaveFd = openSlave(m_slavePath, SlaveOpen::blocking);
    if (m_slaveFd < 0) {
        logLine("[LocalProcess] slave PTY 열기 실패: " + errorText(errno));
        closeFd(m_masterFd);
        return false;
    }
    return true;
}

pid_t LocalProcess::spawnChild(const char* path, char* const argv[], char* const envp[])
{
    auto failed = [&](int error) {
        logLine("[LocalProcess] 프로세스 시작 실패: " + errorText(error) + " (" + path + ")");
        return pid_t(-1);
    };
#if defined(__GLIBC__)
    // Spawned without a copy of this process: after a fork every page of
    // the parent (the screen images, the scroll-back) turns copy-on-write,
    // and the next write to each one faults, a stall of tens of
    // milliseconds on the first frame that follows. The child starts a
    // session of its own, takes the terminal as its controlling one by
    // opening it there, and keeps no other descriptor and no signal
    // disposition or mask of this process.
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    if (const int error = ::posix_spawnattr_init(&attributes); error != 0)
        return failed(error);
    if (const int error = ::posix_spawn_file_actions_init(&actions); error != 0) {
        ::posix_spawnattr_destroy(&attributes);
        return failed(error);
    }
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigset_t none;
    sigemptyset(&none);
    int error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (error == 0)
        error = ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0)
        error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0)
        error = ::posix_spawn_file_actions_addopen(&actions, 0, m_slavePath.c_str(), O_RDWR, 0);
    if (error == 0)
        error = ::posix_spawn_file_actions_adddup2(&actions, 0, 1);
    if (error == 0)
        error = ::posix_spawn_file_actions_adddup2(&actions, 0, 2);
    if (error == 0)
        error = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    if (error == 0)
        error = ::posix_spawn(&pid, path, &actions, &attributes, argv, envp);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return failed(error);
    return pid;
#else
    // Everything the child needs is prepared by the caller: after fork only
    // async-signal-safe calls are made.
    long maxFd = ::sysconf(_SC_OPEN_MAX);
    if (maxFd < 0 || maxFd > 65536)
        maxFd = 65536;
    // Tells the parent the exec's errno; closed by a successful exec.
    int statusPipe[2];
    if (::pipe2(statusPipe, O_CLOEXEC) != 0)
        return failed(errno);
    const int slave = m_slaveFd;
    const int statusWrite = statusPipe[1];
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP)
                ::sigaction(sig, &defaultAction, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        // Nothing else of this process reaches the child.
        for (long fd = 3; fd < maxFd; ++fd) {
            if (fd != statusWrite)
                ::close(static_cast<int>(fd));
        }
        ::execve(path, argv, envp);
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(statusWrite, &error, sizeof error);
        ::_exit(127);
    }
    closeFd(statusPipe[1]);
    if (pid < 0) {
        const int error = errno;
        closeFd(statusPipe[0]);
        return failed(error);
    }
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(statusPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    closeFd(statusPipe[0]);
    if (got > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return failed(execError);
    }
    return pid;
#endif
}

void LocalProcess::startProcess(const std::string& executable, const std::vector<std::string>& args,
                                const std::optional<std::vector<std::string>>& environment)
{
    // One child at a time; one that has ended and been released makes room.
    if (m_running)
        return;
    // Ended as far as the terminal goes (its end of data), but its own end is
    // not reported yet: it is waited for (ended, if it still runs) and
    // reported now, before the new child.
    if (m_pid > 0 && !m_released)
        finishEndedChild();
    // Whatever the last start left (a child that ran, or a start that
    // failed half way), this one begins afresh.
    resetChildState();
    if (!createPTY()) {
        logLine(std::string_view("[LocalProcess] PTY 생성 실패"));
        return;
    }
    if (m_delegate) {
        const WindowSize size = m_delegate->getWindowSize();
        resizeTerminal(m_masterFd, size);
        m_currentCols = size.cols;
        m_currentRows = size.rows;
    }

    std::vector<std::string> argStrings;
    argStrings.push_back(executable);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = spawnChild(executable.c_str(), argv.data(), envp.data());
    if (pid < 0) {
        stop();
        return;
    }

    m_pid = pid;
    closeFd(m_slaveFd);
    ++m_generation;
    setRunning(true);
    if (!startThreads()) {
        // Nothing could read or feed it: it is ended at once (its end is
        // reported as any other is).
        {
            std::lock_guard lock(m_mutex);
            m_readerFinished = true;
            m_condition.notify_all();
        }
        setRunning(false);
        endChild();
        stop();
        return;
    }
    logLine("[LocalProcess] 프로세스 시작 PID: " + std::to_string(pid));
}

void LocalProcess::resetChildState()
{
    m_pid = -1;
    m_released = false;
    m_stopping = false;
    m_childExited = false;
    m_lastReadNs = 0;
    {
        std::lock_guard lock(m_mutex);
        m_readerFinished = false;
        m_reaped = false;
        m_exitCode = -1;
        m_drainScheduled = false;
        m_pending.clear();
    }
    m_slavePath.clear();
    m_lastCounts = {};
    m_lastWakeups = 0;
    m_guarded = 0;
    m_lastPersonSendNs.reset();
}

bool LocalProcess::startThreads()
{
    m_stopFlag = std::make_unique<EventFlag>();
    m_exitFlag = std::make_unique<EventFlag>();
    std::weak_ptr<LocalProcess*> alive = m_alive;
    const std::uint64_t generation = m_generation;
    m_input = std::make_unique<InputGuard>(
        m_masterFd, m_slavePath,
        [this, alive, generation](pid_t reader, std::uint64_t person) {
            m_mainExecutor([alive, generation, reader, person] {
                auto self = alive.lock();
                if (!self || (*self)->m_generation != generation)
                    return;
                LocalProcess* process = *self;
                if (process->m_guarded == reader)
                    process->m_guarded = 0;
                if (process->m_readerGone)
                    process->m_readerGone(reader, person);
            });
        },
        m_inputHooks);
    // The child leads its own session and group: it is the shell.
    m_input->setShell(m_pid);
    // The waiter runs in any case: it reaps the child.
    try {
        m_waiter = std::thread([this, generation] { waiterLoop(generation); });
    } catch (const std::system_error& error) {
        logLine("[LocalProcess] 기다리는 스레드를 만들 수 없음: " + errorText(error.code().value()));
        reapWithoutWaiter(generation);
        return false;
    }
    if (!m_stopFlag->valid() || !m_exitFlag->valid() || !m_input->start()) {
        logLine(std::string_view("[LocalProcess] 스레드 준비 실패"));
        return false;
    }
    try {
        m_reader = std::thread([this, generation] { readerLoop(generation); });
    } catch (const std::system_error& error) {
        logLine("[LocalProcess] 읽는 스레드를 만들 수 없음: " + errorText(error.code().value()));
        return false;
    }
    return true;
}

void LocalProcess::reapWithoutWaiter(std::uint64_t generation)
{
    if (::kill(m_pid, SIGKILL) != 0)
        logLine("[LocalProcess] SIGKILL 실패: " + errorText(errno));
    int status = 0;
    const pid_t reaped = collectChild(m_pid, status);
    const std::int32_t code = reaped == m_pid && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    {
        std::lock_guard lock(m_mutex);
        m_reaped = true;
        m_exitCode = code;
        m_condition.notify_all();
    }
    m_childExited = true;
    // Its end is reported as any other is.
    std::weak_ptr<LocalProcess*> alive = m_alive;
    m_mainExecutor([alive, code, generation] {
        if (auto self = alive.lock(); self && (*self)->m_generation == generation)
            (*self)->childEnded(code);
    });
}

void LocalProcess::finishEndedChild()
{
    // The waiter's report, queued for the main thread, is dropped once
    // startProcess moves the generation on: the end is reported here, once
    // the child is reaped.
    stop();
    std::int32_t code;
    {
        std::lock_guard lock(m_mutex);
        code = m_exitCode;
    }
    childEnded(code);
}

void LocalProcess::readerLoop(std::uint64_t generation)
{
    nameThisThread("pty-reader");
    std::vector<std::uint8_t> buffer(readBufferSize);
    std::weak_ptr<LocalProcess*> alive = m_alive;
    bool endOfData = false;
    for (;;) {
        if (m_stopping)
            break;
        const bool exited = m_childExited;
        pollfd fds[3] = {{m_masterFd, POLLIN, 0}, {m_stopFlag->fd(), POLLIN, 0}, {m_exitFlag->fd(), POLLIN, 0}};
        const int r = ::poll(fds, exited ? 2 : 3, exited ? drainQuietMs : -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // Nothing more can be read: the child is told as at the end of
            // its data, so that it is not left writing into a full terminal.
            logLine("[LocalProcess] poll 실패, 출력 읽기를 멈춤: " + errorText(errno));
            endOfData = true;
            break;
        }
        if (m_stopping)
            break;
        if (r == 0) {
            if (exited)
                break;
            continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(m_masterFd, buffer.data(), buffer.size());
            if (n > 0) {
                m_lastReadNs.store(steadyNanoseconds(), std::memory_order_relaxed);
                m_input->outputArrived();
                pushOutput(buffer.data(), static_cast<std::size_t>(n));
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            } else {
                // End of data (EIO once the last slave descriptor closed).
                if (n < 0 && errno != EIO)
                    logLine("[LocalProcess] 읽기 오류, 출력 읽기를 멈춤: " + errorText(errno));
                endOfData = true;
                break;
            }
        } else if (fds[0].revents & POLLNVAL) {
            logLine(std::string_view("[LocalProcess] 터미널 설명자가 닫혀 있음, 출력 읽기를 멈춤"));
            break;
        }
    }
    if (endOfData) {
        m_mainExecutor([alive, generation] {
            if (auto self = alive.lock(); self && (*self)->m_generation == generation)
                (*self)->setRunning(false);
        });
    }
    std::lock_guard lock(m_mutex);
    m_readerFinished = true;
    m_condition.notify_all();
}

void LocalProcess::pushOutput(const std::uint8_t* data, std::size_t size)
{
    bool schedule = false;
    {
        std::unique_lock lock(m_mutex);
        // Back-pressure: the child blocks on a full terminal while the main
        // thread catches up.
        m_condition.wait(lock, [this] { return m_pending.size() < pendingLimit || m_stopping; });
        if (m_stopping)
            return;
        m_pending.insert(m_pending.end(), data, data + size);
        if (!m_drainScheduled) {
            m_drainScheduled = true;
            schedule = true;
        }
    }
    if (schedule) {
        std::weak_ptr<LocalProcess*> alive = m_alive;
        m_mainExecutor([alive] {
            if (auto self = alive.lock())
                (*self)->drainOutput();
        });
    }
}

void LocalProcess::resumeOutput()
{
    drainOutput();
}

void LocalProcess::drainOutput()
{
    if (m_delegate && m_delegate->outputBacklogged()) {
        // The delegate calls resumeOutput() once it has caught up.
        std::lock_guard lock(m_mutex);
        m_drainScheduled = false;
        return;
    }
    std::vector<std::uint8_t> data;
    {
        std::lock_guard lock(m_mutex);
        data.swap(m_pending);
        m_drainScheduled = false;
        m_condition.notify_all();
    }
    if (!data.empty() && m_delegate)
        m_delegate->dataReceived(data);
}

void LocalProcess::waiterLoop(std::uint64_t generation)
{
    nameThisThread("pty-waiter");
    // Seen exited but not yet reaped: the identifier stays ours while the
    // flag below is set, so a kill under the lock never reaches a stranger.
    siginfo_t info {};
    int r;
    do {
        r = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        logLine("[LocalProcess] waitid 실패: " + errorText(errno));
    {
        std::lock_guard lock(m_mutex);
        m_reaped = true;
        m_condition.notify_all();
    }
    int status = 0;
    const pid_t reaped = collectChild(m_pid, status);
    m_childExited = true;
    m_exitFlag->raise();
    std::int32_t code = -1;
    if (reaped == m_pid) {
        if (WIFEXITED(status))
            code = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            code = WTERMSIG(status);
    }
    {
        std::unique_lock lock(m_mutex);
        m_exitCode = code;
        // The last output goes to the main thread before the end does.
        m_condition.wait(lock, [this] { return m_readerFinished; });
    }
    std::weak_ptr<LocalProcess*> alive = m_alive;
    m_mainExecutor([alive, code, generation] {
        if (auto self = alive.lock(); self && (*self)->m_generation == generation)
            (*self)->childEnded(code);
    });
}

void LocalProcess::childEnded(std::int32_t status)
{
    drainOutput();
    setRunning(false);
    stop();
    if (m_delegate)
        m_delegate->processTerminated(status);
}

void LocalProcess::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    if (m_runningChanged)
        m_runningChanged(running);
}

std::optional<ForegroundReader> LocalProcess::foregroundReader() const
{
    if (!m_running || m_masterFd < 0 || !m_input)
        return std::nullopt;
    ForegroundReader reader;
    reader.processGroup = ::tcgetpgrp(m_masterFd);
    if (reader.processGroup < 0)
        logLine("[LocalProcess] tcgetpgrp 실패: " + errorText(errno));
    termios modes {};
    if (::tcgetattr(m_masterFd, &modes) == 0)
        reader.lineMode = (modes.c_lflag & ICANON) != 0;
    else
        logLine("[LocalProcess] tcgetattr 실패: " + errorText(errno));
    // What the reader has yet to read: still here, and in the terminal's
    // input queue (asked of the slave side once what was just written has
    // reached that queue; only whole lines count while lines are collected).
    const InputGuard::Counts counts = m_input->counts();
    reader.personBytes = counts.personBytes;
    reader.personBytesElsewhere = counts.personBytesElsewhere;
    reader.personBytesToShell = counts.personBytesToShell;
    reader.personAtShellSinceCommand = counts.personAtShellSinceCommand;
    reader.personBytesAnswered = counts.personBytesAnswered;
    reader.readerDiscards = counts.readerDiscards;
    reader.textOnItsWay = counts.textOnItsWay;
    reader.inputGuardFailed = counts.unguarded;
    reader.unreadInput = counts.unwritten;
    if (m_lastPersonSendNs)
        reader.personQuietMs = steadyMillisecondsSince(*m_lastPersonSendNs);
    if (reader.processGroup > 0)
        reader.leader = processInfo(reader.processGroup);
    int slave = openSlave(m_slavePath);
    if (slave >= 0) {
        const UnreadInput unread = unreadInput(slave);
        if (unread.failedCall)
            logLine(std::string("[LocalProcess] ") + unread.failedCall + " 실패: " + errorText(unread.error));
        reader.unreadInput += unread.bytes;
        closeFd(slave);
    } else {
        logLine("[LocalProcess] 터미널 열기 실패: " + errorText(errno));
    }
    return reader;
}

void LocalProcess::send(std::span<const std::uint8_t> data)
{
    if (m_running && m_input)
        m_input->send(data, InputGuard::Origin::application);
}

void LocalProcess::send(std::string_view text)
{
    send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void LocalProcess::sendTo(std::span<const std::uint8_t> data, pid_t group, bool moreToCome)
{
    if (m_running && m_input && group > 0)
        m_input->send(data, InputGuard::Origin::reader, group, moreToCome);
}

void LocalProcess::sendFromPerson(std::span<const std::uint8_t> data)
{
    if (m_running && m_input && !data.empty()) {
        m_lastPersonSendNs = steadyNanoseconds();
        m_input->send(data, InputGuard::Origin::person);
    }
}

std::uint64_t LocalProcess::droppedBytes() const
{
    return m_input ? m_input->counts().dropped : m_lastCounts.dropped;
}

std::uint64_t LocalProcess::inputWakeups() const
{
    return m_input ? m_input->wakeups() : m_lastWakeups;
}

LocalProcess::IoTimes LocalProcess::ioTimes() const
{
    return IoTimes{m_input ? m_input->lastWriteNs() : 0, m_lastReadNs.load(std::memory_order_relaxed)};
}

std::uint64_t LocalProcess::flushUnreadInput()
{
    if (!m_running || !m_input)
        return m_input ? m_input->counts().personBytes : m_lastCounts.personBytes;
    return m_input->discardReaderInput();
}

void LocalProcess::guardReader(pid_t reader, std::uint64_t startTime)
{
    if (!m_input || (!m_running && reader > 0))
        return;
    m_guarded = reader > 0 ? reader : 0;
    m_input->guard(reader, startTime);
}

void LocalProcess::setWindowSize(int cols, int rows, int pixelWidth, int pixelHeight)
{
    if (m_masterFd < 0 || (cols == m_currentCols && rows == m_currentRows))
        return;
    m_currentCols = cols;
    m_currentRows = rows;
    resizeTerminal(m_masterFd, WindowSize{static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(cols),
                                          static_cast<std::uint16_t>(pixelWidth), static_cast<std::uint16_t>(pixelHeight)});
}

void LocalProcess::sendSignal(int signal)
{
    std::lock_guard lock(m_mutex);
    if (m_pid > 0 && !m_reaped && ::kill(m_pid, signal) != 0)
        logLine("[LocalProcess] 신호 " + std::to_string(signal) + " 보내기 실패: " + errorText(errno));
}

void LocalProcess::terminate()
{
    if (m_pid <= 0 || m_released)
        return;
    setRunning(false);
    endChild();
    stop();
}

void LocalProcess::endChild()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_reaped && ::kill(m_pid, SIGTERM) != 0)
            logLine("[LocalProcess] SIGTERM 보내기 실패: " + errorText(errno));
    }
    // Closing the master hangs up the terminal, which ends a shell that
    // ignores SIGTERM and its foreground job.
    releaseMaster();
    {
        std::unique_lock lock(m_mutex);
        if (!m_condition.wait_for(lock, terminateGrace, [this] { return m_reaped; })) {
            // Still not gone: the whole process group, then the child itself
            // (a group already empty is no failure).
            if (::kill(-m_pid, SIGKILL) != 0 && errno != ESRCH)
                logLine("[LocalProcess] 프로세스 그룹 SIGKILL 실패: " + errorText(errno));
            if (::kill(m_pid, SIGKILL) != 0)
                logLine("[LocalProcess] SIGKILL 실패: " + errorText(errno));
        }
    }
    if (m_waiter.joinable())
        m_waiter.join();
}

void LocalProcess::releaseMaster()
{
    m_stopping = true;
    if (m_stopFlag)
        m_stopFlag->raise();
    {
        // The reader may wait for room in the output kept for the main thread.
        std::lock_guard lock(m_mutex);
        m_condition.notify_all();
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_input) {
        m_input->stop();
        m_lastCounts = m_input->counts();
        m_lastWakeups = m_input->wakeups();
        m_input.reset();
    }
    // Both threads that use the master are gone; the owner's thread, which
    // closes it, is the only one left that does.
    closeFd(m_masterFd);
}

void LocalProcess::stop()
{
    releaseMaster();
    if (m_waiter.joinable()) {
        // Only joined once the child is reaped; a live child is ended first.
        bool reaped;
        {
            std::lock_guard lock(m_mutex);
            reaped = m_reaped;
        }
        if (!reaped)
            endChild();
        if (m_waiter.joinable())
            m_waiter.join();
    }
    closeFd(m_slaveFd);
    m_stopFlag.reset();
    m_exitFlag.reset();
    m_guarded = 0;
    if (m_pid > 0)
        m_released = true;
}

} // namespace orva
