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
//   stopped, not ended), has the terminal (its group in front) and takes
//   keys as they come (not whole lines), and only when nothing is unread
//   before it, so only once the reader has read the piece before it.
//
// While a piece is unread:
// - nothing else is written: the person's keys and the application's bytes
//   sent meanwhile wait here, in order;
// - the process that would take the terminal back from the reader (its
//   parent, the shell that started it, which only waits for it meanwhile) is
//   held stopped, so that it can read nothing before the guard has looked;
// - the thread looks at the reader closely (every closeLook, and as soon as
//   the terminal writes output). When the reader leaves with the piece
//   unread (stops, ends, puts the terminal back to whole lines, loses the
//   front), the piece is discarded from the terminal, whatever else was sent
//   for the reader is dropped, the shell goes on, and what waited behind is
//   written. A piece that is read lets the next one go; once nothing for the
//   reader is unread or still to come, the shell goes on.
// Where the shell cannot be held (it is not ours to signal, or someone else
// stopped it), the discard races it: a shell that reads first finds at most
// the one piece, which holds no line end but at its start.
//
// Otherwise the thread sleeps until something happens: bytes it has to
// write, room in the full terminal, the guarded reader's end. It never wakes
// on a clock while nothing written for the reader is unread.
//
// The master descriptor belongs to the caller: it is used by the thread
// until stop() returns, and by the caller's thread in the calls below, so
// the caller closes it only after stop(), on the thread that makes the calls.

#include "terminal/EventFlag.h"

#include <atomic>
#include <chrono>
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
        // Bytes sent and not yet written (held behind an unread piece, or
        // waiting for room, or pieces still to come).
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
    };

    // Called on the guard's thread when the guarded reader has ended (its
    // unread piece discarded): its pid and the person's byte count then.
    using ReaderGone = std::function<void(pid_t reader, std::uint64_t personBytes)>;

    // The most bytes one piece holds.
    static constexpr std::size_t pieceLimit = 128;
    // How often the reader is looked at while a piece is unread (and as
    // soon as the terminal writes output): closely at first, less so once
    // the reader has left it unread for a while.
    static constexpr std::chrono::microseconds closeLook{100};
    static constexpr std::chrono::milliseconds closeLookFor{20};
    static constexpr std::chrono::microseconds slowLook{1000};

    // `master`: the terminal's master side, non-blocking; `slavePath`: its
    // slave side, opened for a moment to ask what is unread and to discard it.
    InputGuard(int master, std::string slavePath, ReaderGone readerGone);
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
    // (counted) unless that is the reader guarded when their turn comes.
    void send(std::span<const std::uint8_t> data, Origin origin, pid_t group = 0);
    // Guards the process `reader` (known by its start time, the leader of its
    // group), in place of the one before (0: none). A reader already gone is
    // reported at once.
    void guard(pid_t reader, std::uint64_t startTime);
    // Discards what was sent for the guarded reader and is unread: the piece
    // on the terminal, the rest still here. Returns the person's byte count.
    std::uint64_t discardReaderInput();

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
    enum class WriteResult { finished, full };

    void run();
    // Under m_mutex: does what can be done now; reports of readers gone go
    // to `gone`.
    Wait step(std::vector<std::pair<pid_t, std::uint64_t>>& gone);
    WriteResult writeLocked(Item& item, std::size_t upTo);
    Look lookAtReader() const;
    // Bytes unread on the terminal (whole lines only while lines are
    // collected). While the thread watches closely, it keeps the slave side
    // open for it (m_watchSlave); otherwise it opens it for the moment.
    std::size_t unreadOnTerminal() const;
    void adoptLocked(pid_t reader, std::uint64_t startTime, std::vector<std::pair<pid_t, std::uint64_t>>& gone);
    void endWatchLocked(std::vector<std::pair<pid_t, std::uint64_t>>* gone);
    void discardLocked(const char* why);
    // Drops what waits here for the reader; whether there was any.
    bool dropReaderItemsLocked();
    // How long until the next look, by how long the wait has lasted.
    std::chrono::microseconds lookInterval();

    const int m_master;
    const std::string m_slavePath;
    ReaderGone m_readerGone;
    EventFlag m_stop;
    EventFlag m_wake;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    bool m_stopping = false;
    std::deque<Item> m_queue;
    // A piece written for the reader and not yet known to be read.
    bool m_pieceUnread = false;
    // Since when the thread has waited for the reader to read (a piece, or
    // what was written before the next one).
    std::optional<std::chrono::steady_clock::time_point> m_waitingSince;
    // Set by guard(), taken by the thread.
    std::optional<std::pair<pid_t, std::uint64_t>> m_request;
    // The group whose keys the person's bytes are (0: none).
    pid_t m_guardedGroup = 0;
    // Made and dropped by the thread, under m_mutex.
    std::unique_ptr<Watch> m_watch;
    // The slave side, open while the thread watches closely (only then: an
    // open slave keeps the master from seeing the end of the child's data).
    mutable int m_watchSlave = -1;
    std::uint64_t m_personBytes = 0;
    std::uint64_t m_personElsewhere = 0;
    std::uint64_t m_outputAtPersonWrite = 0;
    bool m_personTyped = false;
    std::size_t m_unwritten = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_readerDiscards = 0;

    std::atomic<std::uint64_t> m_outputCount{0};
    std::atomic<bool> m_closeWatching{false};
    std::atomic<std::uint64_t> m_wakeups{0};
    std::atomic<std::int64_t> m_lastWriteNs{0};
};

} // namespace orva
