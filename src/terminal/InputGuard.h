#pragma once

// Everything written to a pseudo-terminal's input, in the order sent, and
// the guard over what is written for one program that reads it (the work
// screen's claude): text written for that program never reaches another one
// that takes the terminal after it, and the person's keys are never thrown
// away. Plain C++ over POSIX; one thread of its own.
//
// Three kinds of bytes:
// - the application's for whoever reads (a command line typed into the
//   shell) and the person's (keys, pastes): written at once, on the caller's
//   thread, when nothing waits before them; what the terminal does not take
//   then, and what is sent after it, waits for the thread, in order;
// - the application's for the guarded reader: written by the thread in
//   pieces (see pieceEnds()), each one only while the reader runs (not
//   stopped, not ended), its process group has the terminal (is in front)
//   and the terminal hands over keys as they come (not whole lines), and
//   only when nothing is unread before it, so only once the reader has read
//   the piece before it.
//
// The guarded reader is any process of its group: the group's leader, or a
// program that a launcher which does not exec (a wrapper script, npx,
// caffeinate) runs as its child in the job's group. Its group is read from
// the process when it is taken up.
//
// While a piece is unread:
// - nothing else is written: the person's keys and the application's bytes
//   sent meanwhile wait here, in order;
// - the process that would take the terminal back from the reader's group
//   (the reader's nearest ancestor outside that group: the shell that
//   started the job, which only waits for it meanwhile) is held stopped, so
//   that it can read nothing before the guard has looked; a launcher in the
//   group is left running, so that the job's end or stop shows as usual;
// - the thread looks at the reader closely (every closeLook, and as soon as
//   the terminal writes output). When the reader leaves with the piece
//   unread (stops, ends, puts the terminal back to whole lines, its group
//   loses the front), the piece is discarded from the terminal, whatever
//   else was sent for the reader is dropped, the shell goes on, and what
//   waited behind is written. A piece that is read lets the next one go;
//   once nothing for the reader is unread or still to come, the shell goes
//   on.
// Where the shell cannot be held (it is not ours to signal, or someone else
// stopped it), the discard races it: a shell that reads first finds at most
// the one piece, which holds no line end but at its start. So does a
// launcher that reads the terminal itself once the reader has ended.
//
// A text on its way: bytes for the reader sent with "more to come" open it,
// and the person's bytes sent from then on are held here, in order, and not
// written, until bytes for the same group sent without "more to come" (the
// text's closing Return) have been read; or until the reader leaves (stops,
// ends, lines, the front lost), what was sent for it is discarded or dropped,
// or, with everything of the text sent so far read, no more of it comes for
// textHoldLimit. Then the held bytes are written, in order, after the text.
// So the person's keys never land inside a text typed for the reader, and
// are never held for long. The application's own bytes are not held.
//
// The caller's thread never waits for the guard's thread: that thread holds
// the lock only for short looks and writes, and waits without it, for the
// shell it has asked to stop too (at most shellStopLimit, then it goes on as
// where the shell cannot be held).
//
// Otherwise the thread sleeps until something happens: bytes it has to
// write, room in the full terminal, the guarded reader's end. It never wakes
// on a clock while nothing written for the reader is unread and no text is
// on its way.
//
// Should the thread's wait itself fail (an error of poll other than an
// interruption), the guard cannot watch the reader any longer: the failure
// is logged, what was sent for the reader is discarded or dropped (counted),
// and from then on the person's and the application's bytes are written
// directly, in order (what the terminal does not take at once is written by
// the thread as room comes), and bytes for the reader are dropped and
// counted (Counts::unguarded is set). Keys keep flowing; only the guarded
// texts stop, and their senders see it in readerDiscards.
//
// The master descriptor belongs to the caller: it is used by the thread
// until stop() returns, and by the caller's thread in the calls below, so
// the caller closes it only after stop(), on the thread that makes the calls.

#include "terminal/EventFlag.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace orva {

class InputGuard {
public:
    enum class Origin {
        // The application's, for whoever reads.
        application,
        // What the person types.
        person,
        // The application's, for the guarded reader only.
        reader,
    };

    struct Counts {
        // The person's bytes that have reached the terminal.
        std::uint64_t personBytes = 0;
        // Those of them that reached it while the guarded reader did not
        // take them (another group in front, or the reader stopped, ended
        // or collecting whole lines as it leaves), and all of them while no
        // reader is guarded: whoever reads next (the shell) gets them.
        std::uint64_t personBytesElsewhere = 0;
        // Those of them that reached it while the shell (setShell) had it:
        // what its line editor read. Keys, not the emulator's answers to
        // the program in front (focus reports, replies to its queries).
        std::uint64_t personBytesToShell = 0;
        // When the first of them reached it after the application last typed
        // to the shell (a command line), on the clock of process start times
        // (processClockNow); 0: none since. A job that started before it was
        // not started by the person's keys.
        std::uint64_t personAtShellSinceCommand = 0;
        // Bytes sent and not yet written (held behind an unread piece, or
        // waiting for room, or pieces still to come); the person's bytes held
        // for a text on its way count from when they are let go.
        std::size_t unwritten = 0;
        // Bytes for the reader that were dropped or discarded.
        std::uint64_t dropped = 0;
        // How many times bytes for the reader were discarded or dropped
        // because it left (or was no longer guarded) before reading them.
        std::uint64_t readerDiscards = 0;
        // Output has come from the terminal since the person's bytes last
        // reached it (or the person has typed nothing): whoever read them
        // has answered.
        bool personBytesAnswered = true;
        // A text for the reader is on its way: the person's bytes are held.
        bool textOnItsWay = false;
        // The thread could not wait any longer and the guard has given up:
        // bytes are written directly, those for the reader dropped.
        bool unguarded = false;
    };

    // Called on the guard's thread when the guarded reader has ended (its
    // unread piece discarded): its pid and the person's byte count then.
    using ReaderGone = std::function<void(pid_t reader, std::uint64_t personBytes)>;

    // For tests: what the thread does at two moments that cannot be brought
    // about from outside on demand.
    struct Hooks {
        // Called on the guard's thread, holding no lock, each time it is
        // about to wait for the shell it has asked to stop (its pid).
        std::function<void(pid_t shell)> waitingForShellStop;
        // Called before each wait of the thread; an error number other than
        // 0 is taken as that wait's failure.
        std::function<int()> waitFailure;
    };

    // The most bytes one piece holds.
    static constexpr std::size_t pieceLimit = 128;
    // How often the reader is looked at while a piece is unread (and as
    // soon as the terminal writes output): closely at first, less so once
    // the reader has left it unread for a while.
    static constexpr std::chrono::microseconds closeLook{100};
    static constexpr std::chrono::milliseconds closeLookFor{20};
    static constexpr std::chrono::microseconds slowLook{1000};
    // How often the thread looks whether the shell it asked to stop has
    // stopped, and for how long at most before it goes on all the same.
    static constexpr std::chrono::microseconds shellStopLook{50};
    static constexpr std::chrono::milliseconds shellStopLimit{250};
    // A text on its way whose bytes sent so far have all been read holds
    // the person's bytes this long at most for its next bytes; meanwhile the
    // reader is looked at this often (whether it is still there to read).
    static constexpr std::chrono::milliseconds textHoldLimit{3000};
    static constexpr std::chrono::milliseconds textLook{10};

    // `master`: the terminal's master side, non-blocking; `slavePath`: its
    // slave side, opened for a moment to ask what is unread and to discard it.
    InputGuard(int master, std::string slavePath, ReaderGone readerGone, Hooks hooks = {});
    ~InputGuard();

    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    // Starts the thread; false (logged) when it cannot be.
    bool start();
    // Ends the thread, dropping what still waits; afterwards nothing here
    // touches the master.
    void stop();

    // Bytes of the application or the person; or, with Origin::reader, for
    // the guarded reader, whose process group is `group`: those are dropped
    // (counted) unless that is the guarded reader's group when their turn
    // comes. `moreToCome` (Origin::reader only): they are part of a text
    // whose closing bytes follow in a later call for the same group without
    // it; the text is on its way from the first of them (see the header).
    void send(std::span<const std::uint8_t> data, Origin origin, pid_t group = 0, bool moreToCome = false);
    // Guards the process `reader` (known by its start time; any process of
    // its group, which is read from it), in place of the one before (0:
    // none). A reader already gone is reported at once.
    void guard(pid_t reader, std::uint64_t startTime);
    // Discards what was sent for the guarded reader and is unread: the piece
    // on the terminal, the rest still here; a text on its way ends (the
    // person's bytes held for it are written). Returns the person's byte
    // count.
    std::uint64_t discardReaderInput();

    // The shell the terminal runs, by its process group (its pid): see
    // Counts::personBytesToShell.
    void setShell(pid_t group);
    Counts counts() const;
    // The terminal has written output (called by the output's reader).
    void outputArrived();
    // How often the thread has woken (for tests).
    std::uint64_t wakeups() const { return m_wakeups.load(); }
    // When bytes were last written, in nanoseconds of the steady clock (0:
    // never), for the latency benchmarks.
    std::int64_t lastWriteNs() const { return m_lastWriteNs.load(std::memory_order_relaxed); }

    // What a piece is: at most `limit` bytes, cut before every control
    // character but tab (so a line feed or carriage return only ever starts
    // a piece) and never inside a UTF-8 sequence. Each piece is an end
    // offset into `data`.
    static std::vector<std::size_t> pieceEnds(std::span<const std::uint8_t> data, std::size_t limit = pieceLimit);

private:
    struct Item {
        std::vector<std::uint8_t> bytes;
        std::size_t written = 0;
        Origin origin = Origin::application;
        pid_t group = 0;
    };
    // The guarded reader as the thread watches it.
    struct Watch;
    // What the thread waits for next.
    struct Wait {
        bool stop = false;
        bool writable = false;
        std::optional<std::chrono::microseconds> lookAgain;
        // A piece is unread: output wakes the thread.
        bool watchingPiece = false;
        // The shell asked to stop, whose stop is waited for.
        pid_t shellStopping = 0;
    };
    // How the reader stands.
    struct Look {
        bool ended = false;
        bool stopped = false;
        bool inFront = false;
        bool raw = false;
        // It may be given a piece, or keep one unread.
        bool keepsTheTerminal() const { return !ended && !stopped && inFront && raw; }
    };
    // A text for the reader on its way (see the header).
    struct Text {
        pid_t group = 0;
        // Its closing bytes have been sent.
        bool closed = false;
        // Since when everything of it sent so far has been read.
        std::optional<std::chrono::steady_clock::time_point> idleSince;
    };
    enum class WriteResult { finished, full };

    void run();
    // Once the thread's wait has failed: writes what waits as room comes.
    void runUnguarded();
    // Under m_mutex: the guard gives up (see the header).
    void giveUpLocked(int error);
    // Without the lock: the reader `reader` looked at, its group and its
    // shell found; none when it is gone (or is not the process meant).
    static std::unique_ptr<Watch> makeWatch(pid_t reader, std::uint64_t startTime);
    // Under m_mutex: takes up what makeWatch made for a guard() request.
    void installLocked(pid_t reader, std::unique_ptr<Watch> watch, std::vector<std::pair<pid_t, std::uint64_t>>& gone);
    // Under m_mutex: does what can be done now; reports of readers gone go
    // to `gone`.
    Wait step(std::vector<std::pair<pid_t, std::uint64_t>>& gone);
    WriteResult writeLocked(Item& item, std::size_t upTo);
    // Writes the front of the queue as far as the terminal takes it (for
    // bytes not for the reader only).
    void writeQueueLocked();
    Look lookAtReader() const;
    // Bytes unread on the terminal (whole lines only while lines are
    // collected). While the thread watches closely, it keeps the slave side
    // open for it (m_watchSlave); otherwise it opens it for the moment.
    std::size_t unreadOnTerminal() const;
    void endWatchLocked(std::vector<std::pair<pid_t, std::uint64_t>>* gone);
    void discardLocked(const char* why);
    // Drops what waits here for the reader; whether there was any.
    bool dropReaderItemsLocked();
    // The text on its way ends: the person's bytes held for it go to the
    // queue, behind what is there.
    void endTextLocked(const char* why);
    // How long until the next look, by how long the wait has lasted.
    std::chrono::microseconds lookInterval();
    // Logs a failing call once per guard for each call and error (the looks
    // repeat every fraction of a millisecond).
    void logFailureOnce(const char* what, int error) const;

    const int m_master;
    const std::string m_slavePath;
    ReaderGone m_readerGone;
    const Hooks m_hooks;
    EventFlag m_stop;
    EventFlag m_wake;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    bool m_stopping = false;
    std::deque<Item> m_queue;
    // The person's bytes held for a text on its way, in order.
    std::deque<Item> m_held;
    std::optional<Text> m_text;
    // A piece written for the reader and not yet known to be read.
    bool m_pieceUnread = false;
    // Since when the thread has waited for the reader to read (a piece, or
    // what was written before the next one).
    std::optional<std::chrono::steady_clock::time_point> m_waitingSince;
    // Set by guard(), taken by the thread.
    std::optional<std::pair<pid_t, std::uint64_t>> m_request;
    // The group whose keys the person's bytes are (0: none).
    pid_t m_guardedGroup = 0;
    // Made by the thread without the lock and taken up and dropped under it.
    std::unique_ptr<Watch> m_watch;
    // The slave side, open while the thread watches closely (only then: an
    // open slave keeps the master from seeing the end of the child's data).
    mutable int m_watchSlave = -1;
    std::uint64_t m_personBytes = 0;
    std::uint64_t m_personToShell = 0;
    std::uint64_t m_personAtShellSinceCommand = 0;
    pid_t m_shellGroup = 0;
    std::uint64_t m_personElsewhere = 0;
    std::uint64_t m_outputAtPersonWrite = 0;
    bool m_personTyped = false;
    std::size_t m_unwritten = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_readerDiscards = 0;
    // The thread's wait has failed (see the header).
    bool m_unguarded = false;
    // Wakes the thread once it writes without guarding.
    std::condition_variable m_unguardedWake;
    mutable std::vector<std::pair<std::string, int>> m_failuresLogged;

    std::atomic<std::uint64_t> m_outputCount{0};
    std::atomic<bool> m_closeWatching{false};
    std::atomic<std::uint64_t> m_wakeups{0};
    std::atomic<std::int64_t> m_lastWriteNs{0};
};

} // namespace orva
