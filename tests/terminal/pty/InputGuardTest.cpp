// The input guard, through LocalProcess: a real zsh whose line editor writes
// down every line it accepts, and the scripted reader (ScriptedReader.cpp)
// as its job, standing in for claude.

#include "terminal/InputGuard.h"
#include "terminal/pty/PtyTestSupport.h"

#include <csignal>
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
    // has made the terminal raw.
    std::optional<ProcessInfo> startReader(std::size_t count, const std::string& then)
    {
        ++readers;
        readerLog = home / ("reader-" + std::to_string(readers));
        const std::size_t from = recorder.output.size();
        process->send("'" ORVA_SCRIPTED_READER "' '" + readerLog.string() + "' " + std::to_string(count) + " " + then
                      + "\r");
        std::optional<ProcessInfo> reader;
        queue.pumpUntil([&] {
            const auto fg = process->foregroundReader();
            if (!fg || fg->processGroup <= 0 || fg->processGroup == shell || !fg->leader)
                return false;
            if (recorder.output.find("reader ready", from) == std::string::npos)
                return false;
            reader = fg->leader;
            return true;
        });
        // Its command line, written down before it ran.
        seenLines = shellLines().size();
        return reader;
    }

    // A reader that reads the first `count` bytes of `paste`, sent for it,
    // and then waits for SIGUSR1 (the rest unread), once it has read them.
    std::optional<ProcessInfo> readerPausedInAPaste(const std::string& paste, std::size_t count)
    {
        const std::size_t from = recorder.output.size();
        const auto reader = startReader(count, "pause");
        if (!reader)
            return std::nullopt;
        process->guardReader(reader->pid, reader->startTime);
        process->sendTo(bytesOf(paste), reader->pid);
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
// stopped by SIGSTOP while raw, ended after whole lines, killed while raw.
// The shell that takes the terminal reads no byte of the paste (its next
// line holds only what is typed after), runs none of it, and the reader read
// exactly what it asked for.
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
    for (const Case& c : cases) {
        for (int run = 0; run < kRunsOfEachCase; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            // Somewhere else in the paste each run, inside a piece or at its end.
            const std::size_t count = 60 + static_cast<std::size_t>(run) * 37 % (paste.size() - 200);
            const auto reader = startReader(count, c.then);
            ASSERT_TRUE(reader);
            process->guardReader(reader->pid, reader->startTime);
            const std::uint64_t discards = now().readerDiscards;
            process->sendTo(bytesOf(paste), reader->pid);
            ASSERT_TRUE(queue.pumpUntil([&] {
                const auto info = processInfo(reader->pid);
                const bool left = c.staysStopped ? info && info->stopped : !info || !info->sameProcessAs(*reader) || info->zombie;
                return left && shellReads();
            }));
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

} // namespace
} // namespace orva
