// The input guard, through LocalProcess: a real zsh whose line editor writes
// down every line it accepts, and the scripted reader (ScriptedReader.cpp)
// as its job, standing in for claude.

#include "terminal/InputGuard.h"
#include "terminal/pty/PtyTestSupport.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>

namespace orva {
namespace {

using namespace ptytest;

// Runs of each way a reader leaves with part of a paste unread.
constexpr int kRunsOfEachCase = 20;

class InputGuardTest : public LocalProcessTest {
protected:
    void SetUp() override
    {
        LocalProcessTest::SetUp();
        process->setReaderGoneHandler([this](pid_t reader, std::uint64_t) { gone.push_back(reader); });
        InputGuard::Hooks hooks;
        hooks.waitingForShellStop = [this](pid_t shell) {
            std::function<void(pid_t)> hook;
            {
                std::lock_guard lock(hookMutex);
                hook = onShellStopWait;
            }
            if (hook)
                hook(shell);
        };
        hooks.waitFailure = [this] { return failNextWait.exchange(0); };
        process->setInputGuardHooks(std::move(hooks));
        startShell();
    }

    // zsh as the child, at its prompt, its line editor writing down lines.
    void startShell()
    {
        start("/bin/zsh", {"-f", "-i"});
        shell = process->processId();
        ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
        // The line editor writes down each line as it accepts it, an empty
        // one too, so that every byte the shell reads shows there.
        process->send("zle-line-finish() { print -r -- \"<$BUFFER>\" >> '" + (home / "lines").string()
                      + "' }; zle -N zle-line-finish\r");
        ASSERT_EQ(enter(": ready"), std::vector<std::string>{"<: ready>"});
    }

    // The shell has the terminal, its line editor reading keys as they come.
    bool shellReads() const
    {
        const auto fg = process->foregroundReader();
        return fg && fg->processGroup == shell && !fg->lineMode;
    }

    std::vector<std::string> shellLines() const
    {
        std::ifstream in(home / "lines");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Types `text` and a carriage return into the shell, as the application,
    // and returns the lines the shell has accepted since the last time, once
    // one of them shows `shows` (the text itself by default).
    std::vector<std::string> enter(const std::string& text, const std::string& shows = {})
    {
        const std::string wanted = shows.empty() ? text : shows;
        process->send(text + "\r");
        std::vector<std::string> lines;
        const bool seen = queue.pumpUntil([&] {
            lines = shellLines();
            return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seenLines, lines.size())), lines.end(),
                               [&](const std::string& line) { return line.find(wanted) != std::string::npos; });
        });
        EXPECT_TRUE(seen) << "the shell never accepted a line with " << wanted << "; output: " << recorder.output;
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seenLines, lines.size())),
                                       lines.end());
        seenLines = lines.size();
        return fresh;
    }

    // Starts the scripted reader as the shell's job and returns it once it
    // has made the terminal raw. Launched: the job is a launcher that does
    // not exec (sh running the reader and then one more command), whose
    // child in the job's group the reader is, as claude is under a wrapper
    // script or npx.
    std::optional<ProcessInfo> startReader(std::size_t count, const std::string& then, bool launched = false)
    {
        ++readers;
        readerLog = home / ("reader-" + std::to_string(readers));
        const std::size_t from = recorder.output.size();
        const std::string command = "'" ORVA_SCRIPTED_READER "' '" + readerLog.string() + "' " + std::to_string(count) + " "
                                    + then;
        process->send((launched ? "sh -c \"" + command + "; :\"" : command) + "\r");
        std::optional<ProcessInfo> reader;
        queue.pumpUntil([&] {
            const auto fg = process->foregroundReader();
            if (!fg || fg->processGroup <= 0 || fg->processGroup == shell || !fg->leader)
                return false;
            if (recorder.output.find("reader ready", from) == std::string::npos)
                return false;
            if (!launched) {
                reader = fg->leader;
                return true;
            }
            for (const ProcessInfo& info : processesOfSession(shell)) {
                if (info.group == fg->processGroup && info.parent == fg->processGroup && !info.zombie)
                    reader = processInfo(info.pid);
            }
            return reader && reader->group == fg->processGroup;
        });
        // Its command line, written down before it ran.
        seenLines = shellLines().size();
        return reader;
    }

    // A reader that reads the first `count` bytes of `paste`, sent for it,
    // and then waits for SIGUSR1 (the rest unread), once it has read them.
    std::optional<ProcessInfo> readerPausedInAPaste(const std::string& paste, std::size_t count, bool launched = false)
    {
        const std::size_t from = recorder.output.size();
        const auto reader = startReader(count, "pause", launched);
        if (!reader)
            return std::nullopt;
        process->guardReader(reader->pid, reader->startTime);
        process->sendTo(bytesOf(paste), reader->group);
        const std::string read = "reader read " + std::to_string(count);
        if (!queue.pumpUntil([&] { return recorder.output.find(read, from) != std::string::npos; }))
            return std::nullopt;
        return reader;
    }

    std::string readerRead() const
    {
        std::ifstream in(readerLog, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ForegroundReader now() const
    {
        const auto fg = process->foregroundReader();
        EXPECT_TRUE(fg);
        return fg.value_or(ForegroundReader{});
    }

    // Ends a reader that is still there (stopped, paused) and waits until
    // the shell has reaped it and reads again.
    void endReader(const ProcessInfo& reader)
    {
        if (const auto info = processInfo(reader.pid); info && info->sameProcessAs(reader))
            ::kill(reader.pid, SIGKILL);
        ASSERT_TRUE(queue.pumpUntil([&] {
            const auto info = processInfo(reader.pid);
            return (!info || !info->sameProcessAs(reader)) && shellReads();
        }));
    }

    // Lines for the shell to run should it ever get them: each makes a
    // marker file.
    std::string hostilePaste(std::size_t atLeast) const
    {
        std::string text;
        for (int line = 0; text.size() < atLeast; ++line) {
            const std::string marker = (home / ("marker-" + std::to_string(line))).string();
            text += "step " + std::to_string(line) + ": touch '" + marker + "' $(touch '" + marker + "-dollar') `touch '"
                    + marker + "-tick'`\n";
        }
        return text;
    }

    std::vector<std::string> markersMade() const
    {
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(home)) {
            if (entry.path().filename().string().rfind("marker-", 0) == 0)
                made.push_back(entry.path().filename().string());
        }
        return made;
    }

    bool stopped(pid_t pid) const
    {
        const auto info = processInfo(pid);
        return info && info->stopped;
    }

    // What the guard's thread does while it waits for the shell to stop
    // (set by a test, under hookMutex), and the error its next wait fails
    // with (0: none).
    std::mutex hookMutex;
    std::function<void(pid_t)> onShellStopWait;
    std::atomic<int> failNextWait{0};

    pid_t shell = 0;
    std::vector<pid_t> gone;
    std::size_t seenLines = 0;
    int readers = 0;
    std::filesystem::path readerLog;
};

// What a piece is: cut before every control character but tab, so a line
// end only ever starts one; at most the limit; never inside a character.
TEST(InputGuardPieces, CutBeforeEveryLineEndAndWithinTheLimit)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::string hangul = "\xED\x95\x9C";
    const std::vector<Case> cases = {
        {"one piece", "plain words", {"plain words"}},
        {"line feeds start pieces", "ab\ncd\n\nef\n", {"ab", "\ncd", "\n", "\nef", "\n"}},
        {"carriage return and line feed", "a\r\nb", {"a", "\r", "\nb"}},
        {"a tab stays inside", "a\tb", {"a\tb"}},
        {"other controls start pieces", "a\x03" "b\x1b[201~", {"a", "\x03" "b", "\x1b[201~"}},
        {"a long line", std::string(300, 'x'), {std::string(128, 'x'), std::string(128, 'x'), std::string(44, 'x')}},
        {"not inside a character", std::string(127, 'x') + hangul + "y",
         {std::string(127, 'x'), hangul + "y"}},
        {"a line feed at the limit", std::string(128, 'x') + "\nz", {std::string(128, 'x'), "\nz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (const std::size_t end : InputGuard::pieceEnds(bytesOf(c.text))) {
            pieces.push_back(c.text.substr(start, end - start));
            start = end;
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

// A reader that leaves with part of a paste unread, each way claude can:
// stopped by Ctrl+Z after it has put the terminal back to whole lines,
// stopped by SIGSTOP while raw, ended after whole lines, killed while raw;
// started by the shell itself, or by a launcher that does not exec (the
// reader its child in the job's group). The shell that takes the terminal
// reads no byte of the paste (its next line holds only what is typed
// after), runs none of it, the reader read exactly what it asked for, and
// its end (the reader's, not the launcher's) is reported.
TEST_F(InputGuardTest, AReaderThatLeavesWithPartOfAPasteUnreadLeavesNoneOfItToTheShell)
{
    struct Case {
        const char* name;
        const char* then;
        bool staysStopped;
    };
    const Case cases[] = {
        {"SIGTSTP after whole lines", "tstp", true},
        {"SIGSTOP while raw", "stop", true},
        {"exit after whole lines", "exit", false},
        {"SIGKILL while raw", "kill", false},
    };
    const std::string paste = hostilePaste(900);
    for (const bool launched : {false, true}) {
        for (const Case& c : cases) {
            for (int run = 0; run < kRunsOfEachCase; ++run) {
                SCOPED_TRACE(std::string(c.name) + (launched ? ", launched" : "") + ", run " + std::to_string(run));
                // Somewhere else in the paste each run, inside a piece or at its end.
                const std::size_t count = 60 + static_cast<std::size_t>(run) * 37 % (paste.size() - 200);
                const auto reader = startReader(count, c.then, launched);
                ASSERT_TRUE(reader);
                process->guardReader(reader->pid, reader->startTime);
                const std::uint64_t discards = now().readerDiscards;
                process->sendTo(bytesOf(paste), reader->group);
                ASSERT_TRUE(queue.pumpUntil([&] {
                    const auto info = processInfo(reader->pid);
                    return c.staysStopped ? info && info->stopped : !info || !info->sameProcessAs(*reader) || info->zombie;
                }));
                // A launcher waits on for its stopped child: the job ends
                // with the reader.
                if (launched && c.staysStopped)
                    ::kill(reader->pid, SIGKILL);
                ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
                const std::string typed = ": after " + std::to_string(run);
                EXPECT_EQ(enter(typed), std::vector<std::string>{"<" + typed + ">"});
                EXPECT_EQ(readerRead(), paste.substr(0, count));
                const ForegroundReader after = now();
                EXPECT_EQ(after.readerDiscards, discards + 1);
                EXPECT_EQ(after.unreadInput, 0u);
                endReader(*reader);
                EXPECT_TRUE(queue.pumpUntil([&] { return std::find(gone.begin(), gone.end(), reader->pid) != gone.end(); }));
            }
        }
    }
    EXPECT_EQ(markersMade(), std::vector<std::string>{});
}

// A reader under a launcher in its group: while a piece is unread, the
// process held stopped is the shell that started the job, not the launcher;
// the shell goes on once the paste is read; the reader's end is reported
// while the launcher runs on; bytes for the group go only while it reads
// keys as they come.
TEST_F(InputGuardTest, AReaderUnderALauncherHasTheShellHeldNotTheLauncher)
{
    const std::string paste = hostilePaste(600);
    const auto reader = readerPausedInAPaste(paste, 100, /*launched*/ true);
    ASSERT_TRUE(reader);
    const pid_t launcher = reader->group;
    ASSERT_NE(reader->pid, launcher);
    ASSERT_EQ(reader->parent, launcher);
    EXPECT_TRUE(queue.pumpUntil([&] { return stopped(shell); })) << "the shell is held while the paste is unread";
    EXPECT_FALSE(stopped(launcher));
    ::kill(reader->pid, SIGUSR1);
    ASSERT_TRUE(queue.pumpUntil([&] { return readerRead() == paste; }));
    EXPECT_TRUE(queue.pumpUntil([&] { return !stopped(shell) && now().unreadInput == 0; }));
    EXPECT_FALSE(stopped(launcher));
    EXPECT_EQ(now().readerDiscards, 0u);

    // The reader ends; its launcher, still in front, is told apart.
    ::kill(reader->pid, SIGKILL);
    ASSERT_TRUE(queue.pumpUntil([&] { return std::find(gone.begin(), gone.end(), reader->pid) != gone.end(); }));
    EXPECT_EQ(gone, std::vector<pid_t>{reader->pid});
    ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));

    // Under a launcher that has put the terminal back to whole lines, the
    // group's bytes are dropped, none written.
    const auto lingering = startReader(0, "linger", /*launched*/ true);
    ASSERT_TRUE(lingering);
    process->guardReader(lingering->pid, lingering->startTime);
    ASSERT_TRUE(queue.pumpUntil([&] { return now().lineMode; }));
    process->sendTo(bytesOf("lost"), lingering->group);
    EXPECT_TRUE(queue.pumpUntil([&] { return now().readerDiscards == 1; }));
    EXPECT_EQ(process->droppedBytes(), 4u);
    ::kill(lingering->pid, SIGUSR1);
    ASSERT_TRUE(queue.pumpUntil([&] { return std::find(gone.begin(), gone.end(), lingering->pid) != gone.end(); }));
    ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
    EXPECT_EQ(readerRead(), "");
    EXPECT_EQ(markersMade(), std::vector<std::string>{});
}

// The person's keys typed while a paste is unread wait behind it, in order:
// the reader reads them after the paste; or, when it stops with the paste
// unread, the shell gets them, and none of the paste.
TEST_F(InputGuardTest, ThePersonsKeysTypedWhileAPasteIsUnreadAreKeptInOrder)
{
    const std::string paste = hostilePaste(600);
    const std::vector<std::string> keys = {"echo held-", "$((6*7))", "-", "$((7*7))"};
    std::string typed;
    for (const std::string& key : keys)
        typed += key;
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "the reader stops" : "the reader reads on");
        const auto reader = readerPausedInAPaste(paste, 100);
        ASSERT_TRUE(reader);
        const ForegroundReader before = now();
        for (const std::string& key : keys)
            process->sendFromPerson(bytesOf(key));
        const ForegroundReader held = now();
        EXPECT_EQ(held.personBytes, before.personBytes) << "held, not written";
        EXPECT_GE(held.unreadInput, paste.size() - 100 + typed.size());
        if (!stops) {
            ::kill(reader->pid, SIGUSR1);
            ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= paste.size() + typed.size(); }));
            EXPECT_EQ(readerRead(), paste + typed);
            const ForegroundReader after = now();
            EXPECT_EQ(after.personBytes, before.personBytes + typed.size());
            EXPECT_EQ(after.personBytesElsewhere, before.personBytesElsewhere) << "they reached the reader";
            EXPECT_EQ(after.readerDiscards, before.readerDiscards);
        } else {
            ::kill(reader->pid, SIGSTOP);
            ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
            EXPECT_EQ(enter("", "held-"), std::vector<std::string>{"<" + typed + ">"});
            EXPECT_TRUE(queue.pumpUntil([&] { return recorder.output.find("held-42-49") != std::string::npos; }))
                << recorder.output;
            EXPECT_EQ(readerRead(), paste.substr(0, 100));
            const ForegroundReader after = now();
            EXPECT_EQ(after.personBytes, before.personBytes + typed.size());
            EXPECT_EQ(after.personBytesElsewhere, before.personBytesElsewhere + typed.size()) << "they reached the shell";
            EXPECT_EQ(after.readerDiscards, before.readerDiscards + 1);
        }
        endReader(*reader);
    }
    EXPECT_EQ(markersMade(), std::vector<std::string>{});
}

// Keys the person types while the reader leaves (the terminal back to whole
// lines, the reader still in front, nothing of the application's unread) are
// theirs, as in any terminal: the shell gets them, in order, once the reader
// has gone.
TEST_F(InputGuardTest, ThePersonsKeysTypedWhileTheReaderLeavesReachTheShell)
{
    const std::size_t from = recorder.output.size();
    const auto reader = startReader(0, "linger");
    ASSERT_TRUE(reader);
    process->guardReader(reader->pid, reader->startTime);
    ASSERT_TRUE(queue.pumpUntil([&] {
        return recorder.output.find("reader read 0", from) != std::string::npos && now().lineMode;
    }));
    const std::uint64_t discards = now().readerDiscards;
    process->sendFromPerson(bytesOf("echo kept-$((6*7))\r"));
    process->sendFromPerson(bytesOf("echo kept-$((7*7))\r"));
    ::kill(reader->pid, SIGUSR1);
    ASSERT_TRUE(queue.pumpUntil([&] { return std::find(gone.begin(), gone.end(), reader->pid) != gone.end(); }));
    EXPECT_EQ(enter(": done"), (std::vector<std::string>{"<echo kept-$((6*7))>", "<echo kept-$((7*7))>", "<: done>"}));
    EXPECT_TRUE(queue.pumpUntil([&] {
        const auto first = recorder.output.find("\nkept-42");
        return first != std::string::npos && recorder.output.find("\nkept-49", first) != std::string::npos;
    })) << recorder.output;
    EXPECT_EQ(now().readerDiscards, discards);
}

// The person's bytes the shell's line editor read are counted apart from
// those that went to a program in front of it (a focus report, a reply the
// emulator sends for it): only the first can have started a job.
TEST_F(InputGuardTest, ThePersonsBytesAtTheShellAreCountedApart)
{
    ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
    const ForegroundReader before = now();
    process->sendFromPerson(bytesOf(":"));
    ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytes == before.personBytes + 1; }));
    EXPECT_EQ(now().personBytesToShell, before.personBytesToShell + 1);
    EXPECT_NE(now().personAtShellSinceCommand, 0u);
    process->sendFromPerson(bytesOf("\x15")); // Ctrl+U: the line empty again
    ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytesToShell == before.personBytesToShell + 2; }));
    // A command line of the application's: the person's keys are looked for
    // afresh from it.
    const std::uint64_t typedBefore = processClockNow();
    enter(": command");
    EXPECT_EQ(now().personAtShellSinceCommand, 0u);
    process->sendFromPerson(bytesOf(":"));
    ASSERT_TRUE(queue.pumpUntil([&] { return now().personAtShellSinceCommand != 0; }));
    EXPECT_GE(now().personAtShellSinceCommand, typedBefore);
    process->sendFromPerson(bytesOf("\x15"));
    const auto reader = startReader(0, "linger");
    ASSERT_TRUE(reader);
    const ForegroundReader started = now();
    process->sendFromPerson(bytesOf("\x1b[I"));
    ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytes == started.personBytes + 3; }));
    EXPECT_EQ(now().personBytesToShell, started.personBytesToShell) << "bytes for the program in front counted as the shell's";
    EXPECT_EQ(now().personAtShellSinceCommand, 0u) << "bytes for the program in front taken for keys at the shell";
    endReader(*reader);
}

// While nothing written for the reader is unread, the guard's thread sleeps:
// the reader's output and the person's keys do not wake it; only taking up
// the reader and its end do.
TEST_F(InputGuardTest, TheGuardSleepsWhileNothingForTheReaderIsUnread)
{
    const std::uint64_t before = process->inputWakeups();
    const auto reader = startReader(0, "chatter");
    ASSERT_TRUE(reader);
    process->guardReader(reader->pid, reader->startTime);
    for (const std::string key : {"a", "b", "c"})
        process->sendFromPerson(bytesOf(key));
    ASSERT_TRUE(waitForOutput("chatter done")) << recorder.output;
    ASSERT_TRUE(queue.pumpUntil([&] { return readerRead() == "abc"; }));
    EXPECT_EQ(process->inputWakeups() - before, 1u) << "woken only to take up the reader";
    ::kill(reader->pid, SIGUSR1);
    ASSERT_TRUE(queue.pumpUntil([&] { return std::find(gone.begin(), gone.end(), reader->pid) != gone.end(); }));
    EXPECT_EQ(process->inputWakeups() - before, 2u) << "and once at its end";
}

// Bytes for a reader nobody guards are dropped; the person's keys after
// them reach the reader.
TEST_F(InputGuardTest, BytesForAReaderNotGuardedAreDropped)
{
    const auto reader = startReader(0, "read");
    ASSERT_TRUE(reader);
    process->sendTo(bytesOf("lost"), reader->pid);
    process->sendFromPerson(bytesOf("kept"));
    ASSERT_TRUE(queue.pumpUntil([&] { return readerRead() == "kept"; }));
    EXPECT_EQ(process->droppedBytes(), 4u);
    EXPECT_EQ(now().readerDiscards, 1u);
    endReader(*reader);
}

// A flush asked for discards what was sent for the reader and is unread,
// and only that: the person's keys held behind it are written.
TEST_F(InputGuardTest, AFlushDiscardsOnlyWhatWasSentForTheReader)
{
    const std::string paste = hostilePaste(600);
    const auto reader = readerPausedInAPaste(paste, 50);
    ASSERT_TRUE(reader);
    process->sendFromPerson(bytesOf("xyz"));
    const std::uint64_t person = process->flushUnreadInput();
    ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytes == person + 3; }));
    ::kill(reader->pid, SIGUSR1);
    ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= 53; }));
    EXPECT_EQ(readerRead(), paste.substr(0, 50) + "xyz");
    EXPECT_EQ(now().readerDiscards, 1u);
    endReader(*reader);
}

TEST_F(InputGuardTest, AReaderGoneBeforeItIsGuardedIsReportedAtOnce)
{
    const auto self = processInfo(shell);
    ASSERT_TRUE(self);
    // The shell's own pid with a start time it never had: another process.
    process->guardReader(self->pid, self->startTime + 1);
    ASSERT_TRUE(queue.pumpUntil([&] { return gone == std::vector<pid_t>{self->pid}; }));
    EXPECT_TRUE(process->isRunning());
    EXPECT_EQ(process->guardedReader(), 0);
}

// While the guard's thread waits for the shell it has asked to stop, the
// caller's calls go on: a key, a look at the counts. The thread is held
// inside that wait (the hook) until the calls have returned; had they waited
// for it, the hold would have ended only at its deadline.
TEST_F(InputGuardTest, TheCallersCallsGoOnWhileTheGuardWaitsForTheShellToStop)
{
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
        pid_t asked = 0;
    };
    const auto hold = std::make_shared<Hold>();
    {
        std::lock_guard lock(hookMutex);
        onShellStopWait = [hold](pid_t asked) {
            std::unique_lock lock(hold->mutex);
            if (hold->released)
                return;
            hold->inside = true;
            hold->asked = asked;
            hold->changed.notify_all();
            hold->changed.wait_for(lock, test::kWaitDeadline, [&] { return hold->released; });
            hold->released = true;
        };
    }
    const auto reader = startReader(0, "read");
    ASSERT_TRUE(reader);
    process->guardReader(reader->pid, reader->startTime);
    const std::uint64_t personBefore = now().personBytes;
    const std::string text = "for the reader";
    process->sendTo(bytesOf(text), reader->group);
    ASSERT_TRUE(queue.pumpUntil([&] {
        std::lock_guard lock(hold->mutex);
        return hold->inside;
    }));
    // The thread is inside the wait now, and stays there until released.
    process->sendFromPerson(bytesOf("k"));
    const auto look = process->foregroundReader();
    bool stillInside;
    pid_t asked;
    {
        std::lock_guard lock(hold->mutex);
        stillInside = !hold->released;
        asked = hold->asked;
        hold->released = true;
        hold->changed.notify_all();
    }
    EXPECT_TRUE(stillInside) << "the calls waited for the guard's wait to end";
    EXPECT_EQ(asked, shell);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->personBytes, personBefore) << "the key waits behind the text";
    EXPECT_EQ(look->unreadInput, text.size() + 1);
    ASSERT_TRUE(queue.pumpUntil([&] { return readerRead() == text + "k"; })) << readerRead();
    EXPECT_TRUE(queue.pumpUntil([&] { return !stopped(shell); }));
    {
        std::lock_guard lock(hookMutex);
        onShellStopWait = nullptr;
    }
    endReader(*reader);
}

// The guard's wait fails while a paste is unread and the person's keys wait
// behind it. Interrupted, it waits again and all goes on as before. Failed
// otherwise, the guard gives up without leaving bytes behind: the paste's
// unread rest is discarded (counted), the shell goes on, the keys held are
// written, later keys are written at once, and bytes for the reader are
// dropped and counted.
TEST_F(InputGuardTest, AFailedWaitLeavesNoKeysBehind)
{
    struct Case {
        const char* name;
        int error;
        bool guards;
    };
    const Case cases[] = {
        {"interrupted", EINTR, true},
        {"failed", EINVAL, false},
    };
    const std::string paste = hostilePaste(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        process->terminate();
        queue.runReady();
        startShell();
        const auto reader = readerPausedInAPaste(paste, 50);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(queue.pumpUntil([&] { return stopped(shell); }));
        const ForegroundReader before = now();
        process->sendFromPerson(bytesOf("xyz"));
        // A piece is unread: the thread waits again within a millisecond.
        failNextWait = c.error;
        ASSERT_TRUE(queue.pumpUntil([&] { return failNextWait == 0; }));
        if (c.guards) {
            ::kill(reader->pid, SIGUSR1);
            ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= paste.size() + 3; }));
            EXPECT_EQ(readerRead(), paste + "xyz");
            const ForegroundReader after = now();
            EXPECT_FALSE(after.inputGuardFailed);
            EXPECT_EQ(after.readerDiscards, before.readerDiscards);
            EXPECT_EQ(after.personBytes, before.personBytes + 3);
        } else {
            ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytes == before.personBytes + 3; }));
            EXPECT_TRUE(queue.pumpUntil([&] { return !stopped(shell); }));
            ForegroundReader after = now();
            EXPECT_TRUE(after.inputGuardFailed);
            EXPECT_EQ(after.readerDiscards, before.readerDiscards + 1);
            // A later key is written on the spot; bytes for the reader are
            // dropped.
            process->sendFromPerson(bytesOf("k"));
            EXPECT_EQ(now().personBytes, before.personBytes + 4);
            const std::uint64_t dropped = process->droppedBytes();
            process->sendTo(bytesOf("lost"), reader->group);
            after = now();
            EXPECT_EQ(process->droppedBytes(), dropped + 4);
            EXPECT_EQ(after.readerDiscards, before.readerDiscards + 2);
            ::kill(reader->pid, SIGUSR1);
            ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= 54; }));
            EXPECT_EQ(readerRead(), paste.substr(0, 50) + "xyzk");
        }
        endReader(*reader);
    }
    EXPECT_EQ(markersMade(), std::vector<std::string>{});
}

// A text on its way: typed for a reader that reads slowly, with more to
// come, while the person types DEL (a held BackSpace), before and after the
// reader has read the text. The DELs are held, none lost, until the hold
// ends: once the text's closing Return is read (the reader gets the text,
// the Return, then the DELs), or on its own when the reader stops or ends,
// when what was sent for it is flushed, or when no more of the text comes
// for the bound.
TEST_F(InputGuardTest, ThePersonsKeysWaitForATextOnItsWay)
{
    enum class End { returnRead, readerEnds, readerStops, flushed, nothingMoreComes };
    struct Case {
        const char* name;
        End end;
        // What the reader has read in the end, after the text.
        std::string readsAfterText;
    };
    const std::string dels(3, '\x7f');
    const std::string laterDels(2, '\x7f');
    const std::vector<Case> cases = {
        {"the closing Return read", End::returnRead, "\r" + dels + laterDels},
        {"the reader ends", End::readerEnds, ""},
        {"the reader stops", End::readerStops, ""},
        {"what was sent for the reader flushed", End::flushed, dels + laterDels},
        {"no more of the text comes", End::nothingMoreComes, dels + laterDels},
    };
    std::string text;
    for (int word = 0; text.size() < 700; ++word)
        text += "word" + std::to_string(word) + " ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reader = startReader(0, "trickle");
        ASSERT_TRUE(reader);
        process->guardReader(reader->pid, reader->startTime);
        const ForegroundReader before = now();
        process->sendTo(bytesOf(text), reader->group, /*moreToCome*/ true);
        const auto textSent = Clock::now();
        process->sendFromPerson(bytesOf(dels));
        ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= text.size(); }));
        // Read whole, and nothing after it: the DELs are held. They do not
        // count as unread (they come after the text's Return, which the
        // application types once the text is read).
        ASSERT_TRUE(queue.pumpUntil([&] { return now().unreadInput == 0; }));
        process->sendFromPerson(bytesOf(laterDels));
        ForegroundReader held = now();
        EXPECT_TRUE(held.textOnItsWay);
        EXPECT_EQ(held.personBytes, before.personBytes);
        EXPECT_EQ(held.unreadInput, 0u);
        EXPECT_EQ(readerRead(), text);
        switch (c.end) {
        case End::returnRead:
            process->sendTo(bytesOf("\r"), reader->group);
            break;
        case End::readerEnds:
            ::kill(reader->pid, SIGKILL);
            break;
        case End::readerStops:
            ::kill(reader->pid, SIGSTOP);
            break;
        case End::flushed:
            process->flushUnreadInput();
            break;
        case End::nothingMoreComes:
            break;
        }
        const std::size_t all = dels.size() + laterDels.size();
        ASSERT_TRUE(queue.pumpUntil([&] { return now().personBytes == before.personBytes + all; }));
        const auto released = Clock::now();
        const ForegroundReader after = now();
        EXPECT_FALSE(after.textOnItsWay);
        if (c.end == End::nothingMoreComes) {
            EXPECT_GE(released - textSent, InputGuard::textHoldLimit);
        }
        if (c.end == End::readerEnds || c.end == End::readerStops) {
            // The shell got them; the text's Return, sent late, is dropped.
            EXPECT_EQ(after.personBytesElsewhere, before.personBytesElsewhere + all);
            ASSERT_TRUE(queue.pumpUntil([&] { return shellReads(); }));
            process->sendTo(bytesOf("\r"), reader->group);
            EXPECT_TRUE(queue.pumpUntil([&] { return now().readerDiscards == before.readerDiscards + 1; }));
        } else {
            ASSERT_TRUE(queue.pumpUntil([&] { return readerRead().size() >= text.size() + c.readsAfterText.size(); }));
            EXPECT_EQ(readerRead(), text + c.readsAfterText);
            EXPECT_EQ(after.personBytesElsewhere, before.personBytesElsewhere) << "the reader got them";
            EXPECT_EQ(now().readerDiscards, before.readerDiscards);
        }
        endReader(*reader);
    }
}

} // namespace
} // namespace orva
