#include "terminal/LocalProcess.h"

#include "terminal/pty/PtyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orva {
namespace {

using namespace ptytest;

TEST_F(LocalProcessTest, ChildSeesTerminalTypeColoursLocaleAndGridSize)
{
    recorder.size = WindowSize{33, 101, 0, 0};
    start("/bin/sh", {"-c", "echo \"T=$TERM C=$COLORTERM L=$LANG/$LC_ALL H=$HOME\"; stty size"});
    ASSERT_TRUE(waitForEnd());
    const std::string locale = LocalProcess::utf8LocaleName();
    EXPECT_NE(recorder.output.find("T=xterm-256color C=truecolor L=" + locale + "/" + locale + " H=" + home.string()),
              std::string::npos)
        << recorder.output;
    EXPECT_NE(recorder.output.find("33 101"), std::string::npos) << recorder.output;
    EXPECT_EQ(process->currentCols(), 101);
    EXPECT_EQ(process->currentRows(), 33);
}

TEST(LocalProcessEnvironment, AdditionsAndTableEntries)
{
    auto lookup = [](const std::vector<std::string>& env, const std::string& key) -> std::optional<std::string> {
        std::optional<std::string> found;
        for (const std::string& entry : env) {
            if (entry.rfind(key + "=", 0) == 0) {
                EXPECT_FALSE(found) << "duplicate " << key;
                found = entry.substr(key.size() + 1);
            }
        }
        return found;
    };
    const auto env = LocalProcess::childEnvironment(
        std::vector<std::string>{"A=B=C", "EMPTYVALUE=", "=nokey", "BARE", "TERM=dumb"});
    EXPECT_EQ(lookup(env, "A"), "B=C");
    EXPECT_EQ(lookup(env, "EMPTYVALUE"), std::nullopt);
    EXPECT_EQ(lookup(env, "BARE"), std::nullopt);
    EXPECT_EQ(lookup(env, "TERM"), "dumb");
    EXPECT_EQ(lookup(env, "COLORTERM"), "truecolor");
    EXPECT_EQ(lookup(env, "LC_ALL"), LocalProcess::utf8LocaleName());

    // Where en_US.UTF-8 is missing the child still gets a UTF-8 locale.
    const std::string locale = LocalProcess::utf8LocaleName();
    EXPECT_TRUE(locale == "en_US.UTF-8" || locale == "C.UTF-8") << locale;

    const char* savedPath = std::getenv("PATH");
    const std::string saved = savedPath ? savedPath : "";
    ::setenv("PATH", "/only/here", 1);
    EXPECT_EQ(lookup(LocalProcess::childEnvironment(std::nullopt), "PATH"), "/only/here");
    ::unsetenv("PATH");
    EXPECT_EQ(lookup(LocalProcess::childEnvironment(std::nullopt), "PATH"),
              "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/opt/homebrew/bin");
    ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(LocalProcessTest, LastWordsArriveBeforeOneTermination)
{
    // Repeated: the race between the child's last write and its end is narrow.
    for (int round = 0; round < 15; ++round) {
        Recorder local;
        LocalProcess child(queue.executor());
        child.setDelegate(&local);
        child.startProcess("/bin/sh", {"-c", "printf 'last words'; exit 3"}, environment());
        ASSERT_TRUE(child.isRunning());
        ASSERT_TRUE(queue.pumpUntil([&] { return !local.terminations.empty(); }));
        queue.runReady();
        ASSERT_EQ(local.terminations, std::vector<std::int32_t>{3});
        EXPECT_NE(local.output.find("last words"), std::string::npos) << "round " << round;
        EXPECT_EQ(local.outputAtTermination.front(), local.output.size());
        EXPECT_EQ(local.callbackThread, queue.mainThreadId);
        EXPECT_FALSE(child.isRunning());
        EXPECT_EQ(child.masterFd(), -1);
        child.terminate();
        queue.runReady();
        EXPECT_EQ(local.terminations.size(), 1u);
    }
}

TEST_F(LocalProcessTest, ResizeReachesWinchTrap)
{
    start("/bin/zsh", {"-f", "-c", "trap 'echo WINCH $(stty size)' WINCH; echo ready; while true; do sleep 0.05; done"});
    ASSERT_TRUE(waitForOutput("ready"));
    process->setWindowSize(90, 33, 0, 0);
    EXPECT_TRUE(waitForOutput("WINCH 33 90")) << recorder.output;
    // The same grid with other pixel sizes is not passed on.
    process->setWindowSize(90, 33, 640, 480);
    EXPECT_EQ(process->currentCols(), 90);
    process->terminate();
    EXPECT_FALSE(process->isRunning());
}

TEST_F(LocalProcessTest, CtrlCInterruptsTheForegroundProgram)
{
    start("/bin/zsh", {"-f", "-i"});
    process->send(std::string_view("sleep 30\r"));
    pid_t sleeper = -1;
    ASSERT_TRUE(queue.pumpUntil([&] { return (sleeper = findChild(process->processId(), "sleep")) > 0; }));
    process->send(std::string_view("\x03"));
    ASSERT_TRUE(queue.pumpUntil([&] { return !processAlive(sleeper); }));
    process->send(std::string_view("echo alive-$((6*7))\r"));
    EXPECT_TRUE(waitForOutput("alive-42")) << recorder.output;
    EXPECT_TRUE(process->isRunning());
}

TEST_F(LocalProcessTest, TypedHangulReachesTheShellIntact)
{
    start("/bin/zsh", {"-f", "-i"});
    // Typed into the line editor, which decodes it by the child's locale.
    process->send(std::string_view("print -r -- \"[\xED\x95\x9C\xEA\xB8\x80]\" | od -An -tx1\r"));
    EXPECT_TRUE(waitForOutput("5b ed 95 9c ea b8 80 5d")) << recorder.output;
}

TEST_F(LocalProcessTest, TerminateEndsInteractiveZshAndItsJob)
{
    start("/bin/zsh", {"-f", "-i"});
    const pid_t shell = process->processId();
    process->send(std::string_view("sleep 1000\r"));
    pid_t sleeper = -1;
    ASSERT_TRUE(queue.pumpUntil([&] { return (sleeper = findChild(shell, "sleep")) > 0; }));
    process->terminate();
    EXPECT_FALSE(process->isRunning());
    EXPECT_EQ(process->masterFd(), -1);
    // The shell is reaped by terminate() itself: not even a zombie is left.
    EXPECT_NE(::kill(shell, 0), 0);
    EXPECT_TRUE(queue.pumpUntil([&] { return !processAlive(sleeper); }));
}

TEST_F(LocalProcessTest, MissingExecutableIsReportedNotRunning)
{
    process->startProcess("/nonexistent/orva-no-such-program", {}, environment());
    EXPECT_FALSE(process->isRunning());
    EXPECT_EQ(process->masterFd(), -1);
    EXPECT_EQ(process->slaveFd(), -1);
    queue.runReady();
    EXPECT_TRUE(recorder.terminations.empty());
    // Nothing is sent anywhere.
    process->send(std::string_view("ignored"));
    process->terminate();
}

// A start that fails, each way a program can fail to start, leaves nothing
// behind: the next child, started on the same object, runs with its output
// read and its end reported.
TEST_F(LocalProcessTest, AStartThatFailsLeavesNothingBehindForTheNext)
{
    const std::filesystem::path notRunnable = home / "not-runnable";
    std::ofstream(notRunnable) << "#!/bin/sh\necho never\n";
    std::filesystem::permissions(notRunnable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    struct Case {
        const char* name;
        std::string executable;
    };
    const std::vector<Case> cases = {
        {"a missing program", "/nonexistent/orva-no-such-program"},
        {"a folder", home.string()},
        {"a file that may not be run", notRunnable.string()},
    };
    std::size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        process->startProcess(c.executable, {}, environment());
        EXPECT_FALSE(process->isRunning());
        EXPECT_EQ(process->masterFd(), -1);
        ++round;
        start("/bin/sh", {"-c", "echo after-" + std::to_string(round) + "-$((6*7)); exit 7"});
        EXPECT_TRUE(waitForOutput("after-" + std::to_string(round) + "-42")) << recorder.output;
        ASSERT_TRUE(queue.pumpUntil([&] { return recorder.terminations.size() == round; }));
        EXPECT_EQ(recorder.terminations.back(), 7);
    }
    EXPECT_EQ(recorder.output.find("never"), std::string::npos);
}

TEST_F(LocalProcessTest, ChildHasOnlyItsTerminalAsDescriptorsAndOwnsIt)
{
    const int stray = ::open("/dev/null", O_RDONLY); // deliberately inheritable
    ASSERT_GE(stray, 0);
    start("/bin/sh", {"-c",
                      "ls -l /proc/$$/fd; "
                      "[ -t 0 ] && [ -t 1 ] && [ -t 2 ] && echo STD-TTY; "
                      "(exec 3</dev/tty) && echo HAS-CTTY; "
                      "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo SESSION-LEADER"});
    ASSERT_TRUE(waitForEnd());
    ::close(stray);
    std::set<std::string> fds;
    std::istringstream lines(recorder.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // "lrwx------ 1 user group 64 date 0 -> /dev/pts/3": the shell's own
        // descriptors, listed by a child while the shell waits.
        const auto arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const auto start = line.rfind(' ', arrow - 1);
        fds.insert(line.substr(start + 1, arrow - start - 1));
    }
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"})) << recorder.output;
    EXPECT_NE(recorder.output.find("STD-TTY"), std::string::npos) << recorder.output;
    EXPECT_NE(recorder.output.find("HAS-CTTY"), std::string::npos) << recorder.output;
    EXPECT_NE(recorder.output.find("SESSION-LEADER"), std::string::npos) << recorder.output;
}

TEST_F(LocalProcessTest, ChildStartsWithNoSignalIgnoredOrBlocked)
{
    // What a desktop process often sets for itself: the child (a shell, then
    // claude) must not inherit it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGPIPE, &ignore, &before);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigset_t maskBefore;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &maskBefore);
    process->startProcess("/bin/cat", {"/proc/self/status"}, environment());
    ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    ::sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(process->isRunning());
    ASSERT_TRUE(waitForEnd());
    // The signals between the classic ones and SIGRTMIN belong to the C
    // library, which keeps them for itself.
    auto mask = [&](const std::string& field) -> std::optional<unsigned long long> {
        const auto at = recorder.output.find(field + ":\t");
        if (at == std::string::npos)
            return std::nullopt;
        unsigned long long value = std::stoull(recorder.output.substr(at + field.size() + 2, 16), nullptr, 16);
        for (int sig = 32; sig < SIGRTMIN; ++sig)
            value &= ~(1ULL << (sig - 1));
        return value;
    };
    EXPECT_EQ(mask("SigBlk"), 0ULL) << recorder.output;
    EXPECT_EQ(mask("SigIgn"), 0ULL) << recorder.output;
}

TEST_F(LocalProcessTest, StartingAChildLeavesThisProcessMemoryWritable)
{
    // A child made by copying this process would turn every page of it
    // copy-on-write, and the first write to each afterwards would fault: a
    // stall over the screen images on the next frame.
    constexpr std::size_t pages = 8192;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<char> memory(pages * pageSize, 1);
    start("/bin/true", {});
    ASSERT_TRUE(waitForEnd());
    rusage before {};
    ::getrusage(RUSAGE_THREAD, &before);
    for (std::size_t page = 0; page < pages; ++page)
        memory[page * pageSize] = 2;
    rusage after {};
    ::getrusage(RUSAGE_THREAD, &after);
    EXPECT_LT(after.ru_minflt - before.ru_minflt, static_cast<long>(pages / 8));
}

TEST_F(LocalProcessTest, FloodWithSlowConsumerStaysBoundedAndLosesNothing)
{
    constexpr std::size_t total = 50'000'000;
    std::size_t received = 0;
    bool clean = true;
    std::string tail;
    recorder.onData = [&](std::span<const std::uint8_t> data) {
        for (std::uint8_t b : data) {
            if (b == 'x') {
                ++received;
            } else {
                tail.push_back(static_cast<char>(b));
                if (tail.size() > 16)
                    clean = false;
            }
        }
        // A consumer slower than the child: about 16 ms per MiB.
        std::this_thread::sleep_for(std::chrono::microseconds(data.size() / 64));
    };
    start("/bin/sh", {"-c", "stty -echo; head -c 50000000 /dev/zero | tr '\\000' x; printf END"});
    ASSERT_TRUE(waitForEnd(120s));
    EXPECT_EQ(received, total);
    EXPECT_TRUE(clean) << tail;
    EXPECT_EQ(tail, "END");
    EXPECT_LE(recorder.largestDelivery, LocalProcess::pendingLimit + LocalProcess::readBufferSize);
}

TEST_F(LocalProcessTest, LoginShellCommandLandsInFolderWithBlanks)
{
    const std::filesystem::path folder = home / "my project folder";
    std::filesystem::create_directories(folder);
    start("/bin/zsh", {"-l", "-c", "cd '" + folder.string() + "' && exec zsh -l"});
    process->send(std::string_view("echo \"at:$PWD:\"\r"));
    EXPECT_TRUE(waitForOutput("at:" + folder.string() + ":")) << recorder.output;
    process->terminate();
}

TEST_F(LocalProcessTest, BytesBeforeStartAndAfterEndAreDropped)
{
    process->send(std::string_view("early\n"));
    start("/bin/sh", {"-c", "read line; echo \"got:$line\""});
    process->send(std::string_view("second\n"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_NE(recorder.output.find("got:second"), std::string::npos) << recorder.output;
    EXPECT_EQ(recorder.output.find("early"), std::string::npos);
    process->send(std::string_view("late\n"));
    EXPECT_FALSE(process->isRunning());
}

TEST_F(LocalProcessTest, ForegroundReaderFollowsTheShellAndItsJobs)
{
    EXPECT_FALSE(process->foregroundReader()) << "nothing runs yet";
    start("/bin/zsh", {"-f", "-i"});
    const pid_t shell = process->processId();
    auto readerIs = [&](const std::function<bool(const ForegroundReader&)>& wanted) {
        return queue.pumpUntil([&] {
            const auto reader = process->foregroundReader();
            return reader && wanted(*reader);
        });
    };
    // At its prompt: the shell's own group, its line editor taking keys as they come.
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) { return r.processGroup == shell && !r.lineMode; }));

    // A job reading lines: a group of its own, lines collected for it.
    process->send(std::string_view("sleep 30\r"));
    pid_t sleeper = -1;
    ASSERT_TRUE(queue.pumpUntil([&] { return (sleeper = findChild(shell, "sleep")) > 0; }));
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) { return r.processGroup == ::getpgid(sleeper) && r.lineMode; }));
    EXPECT_NE(::getpgid(sleeper), shell);
    // A line typed meanwhile waits unread (a part of a line does not count
    // while lines are collected); the interrupt flushes it.
    process->send(std::string_view("echo typed-ahead\npart"));
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) { return r.unreadInput == 17; }));
    process->send(std::string_view("\x03"));
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) {
        return r.processGroup == shell && !r.lineMode && r.unreadInput == 0;
    }));

    // A program reading keys as they come, as a full-screen program does.
    process->send(std::string_view("sh -c 'stty -icanon; exec sleep 31'\r"));
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) { return r.processGroup != shell && r.processGroup > 0 && !r.lineMode; }));
    process->send(std::string_view("\x03"));
    ASSERT_TRUE(readerIs([&](const ForegroundReader& r) { return r.processGroup == shell; }));

    // The shell gone: nobody reads.
    process->send(std::string_view("exit\r"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(process->foregroundReader());
}

TEST(LocalProcessLifetime, DestroyedProcessReceivesNothingAndLeavesNoChild)
{
    MainQueue queue;
    Recorder recorder;
    pid_t shell;
    {
        LocalProcess process(queue.executor());
        process.setDelegate(&recorder);
        process.startProcess("/bin/zsh", {"-f", "-i"}, std::vector<std::string>{"HOME=/tmp"});
        ASSERT_TRUE(process.isRunning());
        shell = process.processId();
    }
    queue.runReady();
    EXPECT_TRUE(recorder.terminations.empty());
    EXPECT_NE(::kill(shell, 0), 0);
}

} // namespace
} // namespace orva

namespace orva {
namespace {

using namespace ptytest;

TEST_F(LocalProcessTest, ANewChildOnceTheFirstHasEnded)
{
    start("/bin/sh", {"-c", "echo first-$((6*7))"});
    const pid_t first = process->processId();
    ASSERT_TRUE(waitForEnd());
    start("/bin/sh", {"-c", "echo second-$((6*7))"});
    EXPECT_NE(process->processId(), first);
    ASSERT_TRUE(queue.pumpUntil([&] { return recorder.terminations.size() == 2; }));
    EXPECT_NE(recorder.output.find("first-42"), std::string::npos);
    EXPECT_NE(recorder.output.find("second-42"), std::string::npos);
}

// A child that has let go of the terminal is no longer running, though it
// has not ended: a new one may be started at once (as the terminal's
// "start again" does). The first is ended and its end reported before the
// new one starts, once; its report queued meanwhile does not touch the new one.
TEST_F(LocalProcessTest, ANewChildOnceTheFirstHasLetGoOfTheTerminal)
{
    start("/bin/sh", {"-c", "echo first-$((6*7)); exec 0<&- 1>&- 2>&-; sleep 30"});
    const pid_t first = process->processId();
    ASSERT_TRUE(queue.pumpUntil([&] { return !process->isRunning(); }));
    EXPECT_TRUE(recorder.terminations.empty());
    EXPECT_TRUE(processAlive(first));

    start("/bin/sh", {"-c", "echo second-$((6*7)); sleep 30"});
    const pid_t second = process->processId();
    EXPECT_NE(second, first);
    // Ended by SIGTERM, or by the hang-up that follows it when both are
    // there by the time it runs (the lower number is delivered first).
    ASSERT_EQ(recorder.terminations.size(), 1u);
    EXPECT_TRUE(recorder.terminations[0] == SIGTERM || recorder.terminations[0] == SIGHUP) << recorder.terminations[0];
    EXPECT_NE(recorder.output.find("first-42"), std::string::npos);
    EXPECT_FALSE(processAlive(first));
    ASSERT_TRUE(waitForOutput("second-42")) << recorder.output;
    queue.runReady();
    EXPECT_TRUE(process->isRunning());
    EXPECT_EQ(recorder.terminations.size(), 1u);
    EXPECT_TRUE(processAlive(second));
}

// A key with nothing queued before it is on the terminal by the time the
// call returns (no other thread has to run first), counted as the person's.
TEST_F(LocalProcessTest, AKeyWithNothingQueuedIsWrittenAtOnce)
{
    start("/bin/sh", {"-c", "stty raw -echo; echo ready; head -c 3 | od -An -c; echo end"});
    ASSERT_TRUE(waitForOutput("ready")) << recorder.output;
    std::uint64_t sent = 0;
    for (const std::string key : {"k", "e", "y"}) {
        process->sendFromPerson(bytesOf(key));
        sent += key.size();
        const auto fg = process->foregroundReader();
        ASSERT_TRUE(fg);
        EXPECT_EQ(fg->personBytes, sent);
        EXPECT_EQ(fg->personBytesElsewhere, sent);
    }
    ASSERT_TRUE(waitForOutput("end")) << recorder.output;
    EXPECT_NE(recorder.output.find("k   e   y"), std::string::npos) << recorder.output;
}

// How long the person's keys have been still: since the last byte sent as
// theirs (the application's bytes do not count), from the start of each
// child.
TEST_F(LocalProcessTest, HowLongThePersonsKeysHaveBeenStill)
{
    const auto quiet = [&] {
        const auto fg = process->foregroundReader();
        EXPECT_TRUE(fg);
        return fg ? fg->personQuietMs : -1;
    };
    for (int child = 0; child < 2; ++child) {
        SCOPED_TRACE("child " + std::to_string(child));
        start("/bin/sh", {"-c", "stty raw -echo; echo ready; cat > /dev/null"});
        ASSERT_TRUE(waitForOutput("ready")) << recorder.output;
        EXPECT_EQ(quiet(), ForegroundReader::personNeverSent);
        process->send(std::string_view("application"));
        EXPECT_EQ(quiet(), ForegroundReader::personNeverSent);
        const auto beforeKey = Clock::now();
        process->sendFromPerson(bytesOf("k"));
        const auto afterKey = Clock::now();
        const std::int64_t justAfter = quiet();
        EXPECT_LE(justAfter, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - beforeKey).count());
        ASSERT_TRUE(queue.pumpUntil([&] { return quiet() >= 500; }));
        const auto asked = Clock::now();
        EXPECT_GE(quiet(), std::chrono::duration_cast<std::chrono::milliseconds>(asked - afterKey).count());
        process->send(std::string_view("more"));
        EXPECT_GE(quiet(), 500) << "the application's bytes leave it as it is";
        process->terminate();
        queue.runReady();
    }
}

// A reader that drains slowly while more is sent: what the terminal does not
// take waits, and whatever is sent after it (by the person or not) queues
// behind it, even once the terminal has room again; the reader gets every
// byte in the order sent, and the person's bytes are counted as they reach
// the terminal.
TEST_F(LocalProcessTest, BytesKeepTheirOrderWhileTheTerminalIsFull)
{
    const std::filesystem::path log = home / "read";
    std::string expected;
    std::vector<std::pair<std::string, bool>> pieces;
    for (int i = 0; i < 200; ++i) {
        std::ostringstream piece;
        piece << '<' << i << ':' << std::string(500 + i % 7, static_cast<char>('a' + i % 26)) << '>';
        pieces.emplace_back(piece.str(), i % 3 != 0);
        expected += piece.str();
    }
    start(ORVA_SCRIPTED_READER, {log.string(), "0", "trickle"});
    ASSERT_TRUE(waitForOutput("reader ready")) << recorder.output;
    const auto readSoFar = [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(log, error);
        return error ? std::uintmax_t(0) : size;
    };
    std::uint64_t personSent = 0;
    bool waited = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& [piece, person] = pieces[i];
        if (person) {
            process->sendFromPerson(bytesOf(piece));
            personSent += piece.size();
        } else {
            process->send(bytesOf(piece));
        }
        // Every few pieces, the reader takes some more while the rest waits:
        // the terminal has room then, and what is sent next must still wait
        // its turn.
        if (i % 10 == 9) {
            const auto before = readSoFar();
            const auto waiting = process->foregroundReader();
            ASSERT_TRUE(waiting);
            waited = waited || waiting->unreadInput > 8192;
            ASSERT_TRUE(queue.pumpUntil([&] { return readSoFar() > before; }));
        }
    }
    EXPECT_TRUE(waited) << "the terminal never filled up";
    ASSERT_TRUE(queue.pumpUntil([&] { return readSoFar() >= expected.size(); }));
    std::ifstream in(log, std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected) << "first difference at "
                                  << std::distance(read.begin(), std::mismatch(read.begin(), read.end(),
                                                                               expected.begin(), expected.end())
                                                                     .first);
    const auto after = process->foregroundReader();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->personBytes, personSent);
    EXPECT_EQ(process->droppedBytes(), 0u);
}

} // namespace
} // namespace orva

namespace orva {
namespace {

using namespace ptytest;

TEST(ProcessInfoQuery, AProcessItsGroupItsStopAndItsEnd)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    const auto seen = [&](const std::function<bool(const std::optional<ProcessInfo>&)>& wanted) {
        const auto deadline = Clock::now() + test::kWaitDeadline;
        while (Clock::now() < deadline) {
            if (wanted(processInfo(child)))
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    };
    ASSERT_TRUE(seen([&](const auto& info) { return info && info->group == child; }));
    const auto first = processInfo(child);
    EXPECT_EQ(first->parent, ::getpid());
    EXPECT_EQ(first->session, ::getsid(0));
    EXPECT_FALSE(first->stopped);
    EXPECT_GT(first->startTime, 0u);
    EXPECT_FALSE(first->executable.empty());
    EXPECT_TRUE(first->sameProcessAs(*processInfo(child)));
    ::kill(child, SIGSTOP);
    EXPECT_TRUE(seen([](const auto& info) { return info && info->stopped; }));
    const auto inSession = processesOfSession(::getsid(0));
    EXPECT_TRUE(std::any_of(inSession.begin(), inSession.end(), [&](const ProcessInfo& p) { return p.pid == child; }));
    ::kill(child, SIGKILL);
    EXPECT_TRUE(seen([](const auto& info) { return info && info->zombie; }));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(processInfo(child));
    EXPECT_FALSE(processInfo(0));
}

} // namespace
} // namespace orva
