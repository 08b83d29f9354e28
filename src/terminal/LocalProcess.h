#pragma once

// One child program on a pseudo-terminal. The master side is read on a reader
// thread; what is written to it goes through an InputGuard (the write queue,
// its thread and the guard over one reader's unread input); every callback
// reaches the delegate through the main executor given to the constructor
// (the Qt main loop in the application, a plain job queue in tests). Plain
// C++ over POSIX.
//
// Threads and the master descriptor: the reader thread reads the master, the
// input guard's thread writes it and asks it who reads and in which modes,
// and the owner's thread (the one that calls this class; the main thread)
// does the rest. The master is closed only on the owner's thread, and only
// once the reader thread and the input guard's thread have been joined (see
// releaseMaster): no thread can be using it, or a later descriptor with its
// number, when it is closed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "terminal/EventFlag.h"
#include "terminal/InputGuard.h"
#include "terminal/ProcessInfo.h"
#include "terminal/PtyTypes.h"

namespace orva {

class LocalProcessDelegate {
public:
    virtual ~LocalProcessDelegate() = default;
    // The child has ended. The code is its exit status, or the number of the
    // signal that ended it.
    virtual void processTerminated(std::optional<std::int32_t> exitCode) = 0;
    // Bytes read from the child, in order.
    virtual void dataReceived(std::span<const std::uint8_t> data) = 0;
    // The size of the current grid.
    virtual WindowSize getWindowSize() = 0;
    // Whether the delegate still has received bytes to work through: while it
    // has, output stays with the process (whose reader stops at its limit)
    // until resumeOutput().
    virtual bool outputBacklogged() const { return false; }
};

class LocalProcess {
public:
    // Runs a job on the main thread, later, in the order given.
    using MainExecutor = std::function<void(std::function<void()>)>;

    // Output the reader keeps waiting for the main thread before it stops reading.
    static constexpr std::size_t pendingLimit = 1024 * 1024;
    static constexpr std::size_t readBufferSize = 16384;

    explicit LocalProcess(MainExecutor mainExecutor);
    ~LocalProcess();

    LocalProcess(const LocalProcess&) = delete;
    LocalProcess& operator=(const LocalProcess&) = delete;

    // Not owned; the owner outlives this object.
    LocalProcessDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocalProcessDelegate* delegate) { m_delegate = delegate; }

    // Called on the main thread whenever `isRunning` changes.
    void setRunningChangedHandler(std::function<void(bool)> handler) { m_runningChanged = std::move(handler); }

    bool isRunning() const { return m_running; }
    pid_t processId() const { return m_pid; }
    int masterFd() const { return m_masterFd; }
    int slaveFd() const { return m_slaveFd; }
    int currentCols() const { return m_currentCols; }
    // The terminal's foreground reader, asked of the master on the main
    // thread; none while no child runs. The child is a session leader, so
    // its own group is `processId()`.
    std::optional<ForegroundReader> foregroundReader() const;
    int currentRows() const { return m_currentRows; }

    // Starts `executable` with `args` (program name not included). The
    // environment is this process's with the terminal entries and then the
    // KEY=VALUE `environment` entries applied. Failure is a log line and
    // `isRunning` staying false. Once a child is no longer running, a new one
    // may be started (the delegate keeps what it has drawn); one that has let
    // go of the terminal but whose end has not been reported yet is ended if
    // it still runs, and its end is reported first.
    void startProcess(const std::string& executable, const std::vector<std::string>& args,
                      const std::optional<std::vector<std::string>>& environment = std::nullopt);

    // Bytes for the child, in the order sent, without blocking: written at
    // once when nothing waits before them, else queued behind what waits;
    // dropped unless running. Called on the owner's thread only, as are
    // sendTo, sendFromPerson and flushUnreadInput.
    void send(std::span<const std::uint8_t> data);
    void send(std::string_view text);
    // Bytes for the guarded reader (guardReader), whose process group is
    // `group` (ForegroundReader::processGroup while it is in front); dropped
    // (counted in droppedBytes and readerDiscards) when `group` is not the
    // guarded reader's group. What is guaranteed, and no more:
    // - they are written in pieces of at most InputGuard::pieceLimit bytes,
    //   cut before every control character but tab, so that a line feed or
    //   carriage return only ever starts a piece;
    // - a piece is written only while the reader runs (not stopped, not
    //   ended), has the terminal and reads keys as they come, and only when
    //   nothing is unread on the terminal, so only once the reader has read
    //   the piece before it. The look and the write are two steps: the reader
    //   may leave between them, so at most one piece can be left unread;
    // - while a piece is unread nothing else is written (the person's keys
    //   and other bytes wait here, in order), and the shell that started the
    //   reader's job (the reader's nearest ancestor outside its group; a
    //   launcher in the group is left running) is held stopped; when the
    //   reader leaves with the piece unread (stops, ends, goes back to whole
    //   lines, its group loses the front), the piece is discarded before the
    //   shell goes on, the rest is dropped, and readerDiscards counts it.
    //   Where the shell cannot be held (not ours to signal, or stopped by
    //   someone else), the discard races it, and a shell that reads first
    //   gets at most that one piece, whose only line end can be its first
    //   byte.
    // So a text is read whole by the reader only if readerDiscards has not
    // changed by the time nothing is unread.
    //
    // `moreToCome`: these bytes are part of a text whose closing bytes (its
    // Return, "\r") follow in a later sendTo for the same group without it.
    // From the first of them, the text is on its way
    // (ForegroundReader::textOnItsWay): the person's bytes sent meanwhile
    // (sendFromPerson) are held, in order, none dropped, and written after
    // the text once its closing bytes have been read (nothing of them unread
    // on the terminal); so a key held down while the text waits for its
    // Return (a BackSpace, say) cannot change the text. The hold ends early,
    // and the held bytes are written then, when:
    // - the reader leaves (ends, stops, goes back to whole lines, its group
    //   loses the front), or another reader is guarded;
    // - what was sent for the reader is discarded or dropped (a piece left
    //   unread, flushUnreadInput, bytes for another group);
    // - everything of the text sent so far has been read and no more of it
    //   has come for InputGuard::textHoldLimit (3 s).
    // A sendTo with moreToCome for another group ends the text before it and
    // begins a new one. The application's own bytes (send) are not held.
    // Closing bytes that come after the hold has ended are written as any
    // others for the reader; those that cannot be (the reader gone) are
    // dropped and counted in readerDiscards.
    void sendTo(std::span<const std::uint8_t> data, pid_t group, bool moreToCome = false);
    // What the person types (keys, paste): counted in personBytes; held back
    // while a piece sent for the guarded reader is unread or a text for it is
    // on its way (see sendTo), and never discarded. Sets personQuietMs to 0.
    void sendFromPerson(std::span<const std::uint8_t> data);
    std::uint64_t droppedBytes() const;

    // Discards what was sent for the guarded reader and has not been read
    // (the piece on the terminal, the pieces still to come); the person's
    // keys and the application's other bytes are kept and written. Returns
    // the person's byte count at that moment.
    std::uint64_t flushUnreadInput();

    // Guards the process `reader` (a program the child started, known by its
    // start time): the leader of its process group, or any other process of
    // it (the program a launcher that does not exec runs in the job's
    // group). Its group, read from the process, is the one sendTo names and
    // the one that must be in front for bytes to be written for it; the
    // process held stopped while a piece is unread is its nearest ancestor
    // outside that group (the shell that started the job). The bytes sent
    // for it (sendTo) go to it as said there, and once it has ended (it, not
    // its launcher), what it left unread of them is discarded and the
    // handler gets its pid and the person's byte count, on the main thread.
    // While it is guarded, the person's bytes that reach the terminal with
    // its group in front are its own (see personBytesElsewhere). One reader
    // at a time: a new one, or 0, ends the last. A reader already gone is
    // reported at once.
    using ReaderGoneHandler = std::function<void(pid_t reader, std::uint64_t personBytes)>;
    void setReaderGoneHandler(ReaderGoneHandler handler) { m_readerGone = std::move(handler); }
    void guardReader(pid_t reader, std::uint64_t startTime);
    pid_t guardedReader() const { return m_guarded; }
    // For tests: what each input guard made from now on does at moments
    // that cannot be brought about from outside (see InputGuard::Hooks).
    void setInputGuardHooks(InputGuard::Hooks hooks) { m_inputHooks = std::move(hooks); }
    // How often the input guard's thread has woken since the child started
    // (for tests: it sleeps while nothing sent for the reader is unread).
    std::uint64_t inputWakeups() const;
    // When bytes were last written to the terminal and when output was last
    // read from it, in nanoseconds of the steady clock (0: not yet), for the
    // latency benchmarks' legs of a key.
    struct IoTimes {
        std::int64_t written = 0;
        std::int64_t read = 0;
    };
    IoTimes ioTimes() const;

    void setWindowSize(int cols, int rows, int pixelWidth, int pixelHeight);

    // On the main thread: the delegate has worked through its backlog; output
    // waiting here is handed over now.
    void resumeOutput();

    // Ends the child for real and releases everything.
    void terminate();
    void sendSignal(int signal);

    // The environment the child gets (exposed for tests).
    static std::vector<std::string> childEnvironment(const std::optional<std::vector<std::string>>& additions);
    // "en_US.UTF-8" where that locale exists, otherwise "C.UTF-8".
    static std::string utf8LocaleName();

private:
    // Forgets everything about the last child (its threads already joined),
    // so that a start begins afresh, after a failed start too.
    void resetChildState();
    // Opens the terminal (the master non-blocking, neither side inherited);
    // false (logged, nothing left open) when it cannot be.
    bool createPTY();
    // The child on the terminal's other side, or -1 (logged) when it could
    // not be started.
    pid_t spawnChild(const char* path, char* const argv[], char* const envp[]);
    // The reader, waiter and input threads; false (logged) when they could
    // not be set up.
    bool startThreads();
    // Where no waiter thread could be made: ends and reaps the child here,
    // its end reported on the main thread as a waiter would.
    void reapWithoutWaiter(std::uint64_t generation);
    // startProcess, for a child whose end of data has come and whose own end
    // has not been reported yet.
    void finishEndedChild();
    void readerLoop(std::uint64_t generation);
    void waiterLoop(std::uint64_t generation);
    void pushOutput(const std::uint8_t* data, std::size_t size);
    void drainOutput();
    void childEnded(std::int32_t status);
    void setRunning(bool running);
    void stop();
    // Stops the reader thread and the input guard (joined), then closes the
    // master: the one place it is closed.
    void releaseMaster();
    // Sends SIGTERM, hangs up, reaps; kills the process group after a grace.
    void endChild();

    MainExecutor m_mainExecutor;
    LocalProcessDelegate* m_delegate = nullptr;
    std::function<void(bool)> m_runningChanged;
    // Jobs on the main executor hold this weakly: a destroyed object gets none.
    std::shared_ptr<LocalProcess*> m_alive;

    pid_t m_pid = -1;
    int m_masterFd = -1;
    int m_slaveFd = -1;
    // Raised to stop the reader thread; raised when the child has exited
    // (the reader then reads what is left and stops).
    std::unique_ptr<EventFlag> m_stopFlag;
    std::unique_ptr<EventFlag> m_exitFlag;
    bool m_released = false;
    bool m_running = false;
    // Counts the children started: a job queued for the main thread about one
    // child does nothing once another has been started.
    std::uint64_t m_generation = 0;
    int m_currentCols = 0;
    int m_currentRows = 0;
    std::string m_slavePath;

    std::thread m_reader;
    std::thread m_waiter;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_childExited{false};
    std::atomic<std::int64_t> m_lastReadNs{0};

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    // Output read but not yet handed to the delegate.
    std::vector<std::uint8_t> m_pending;
    bool m_drainScheduled = false;
    bool m_readerFinished = false;
    bool m_reaped = false;
    // The child's exit status, or the signal that ended it (-1: not known).
    std::int32_t m_exitCode = -1;

    // What is written to the terminal, while a child runs.
    std::unique_ptr<InputGuard> m_input;
    // What the last child's input guard had counted, once it is gone.
    InputGuard::Counts m_lastCounts;
    std::uint64_t m_lastWakeups = 0;
    ReaderGoneHandler m_readerGone;
    pid_t m_guarded = 0;
    InputGuard::Hooks m_inputHooks;
    // When the person's bytes were last sent (sendFromPerson), in
    // nanoseconds of the steady clock.
    std::optional<std::int64_t> m_lastPersonSendNs;
};

} // namespace orva
