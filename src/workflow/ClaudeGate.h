#pragma once

// The gate between the work model and the work screen's terminal: text for
// `claude` is typed only into the input box of the `claude` this terminal
// started, once it has drawn that box, left it empty and gone quiet. Never
// into the shell, another program, or one of claude's own questions.
//
// Who reads: the panel types the `claude` command into the shell, and the
// shell makes a job of it: a process group of its own, brought to the front.
// That job is the command's only when the shell started it after the command
// was typed and before any key of the person's could have started another.
// People start claude through links, wrapper scripts, shims, `npx`, version
// managers, aliases and launchers, so the job is followed through `exec`,
// through wrapper scripts and through the children a launcher starts, until
// one of its processes is claude by what its install shows (isClaudeProgram:
// a file of claude's package, or of the native installer's versions): that
// process is the panel's claude, known by its process (and start time) from
// then on. A job that reads keys as they come for a second with no claude in
// it (a shell, a bare interpreter), or any job that began after the
// command's ended, is another program and gets nothing; a command that
// brings up no job ends the wait at once. claude's end is watched: what it
// leaves unread is discarded at once, so the shell never runs it.
//
// What it shows: the screen recognition (ClaudeScreen) reads the emulator.
// At a question (folder trust, the bypass warning, the API key, or any menu
// of claude's), nothing is typed: the notice says claude is asking in the
// terminal, the keyboard goes to the terminal (unless the person is typing in
// a text field of Orva's), and the held inputs go once the person has
// answered and the box is drawn. A box holding the person's unsent text, a
// screen not yet drawn, a claude at work: the gate waits and says so; a
// screen that stays one the gate does not know, it says that too. The
// notice's words follow time (after 20 s of waiting they ask the person to
// look at the terminal).
//
// Starting claude: only in the project folder (or a folder inside it), as
// the shell's own working folder shows it, and only where the shell sits at
// its prompt with an empty line. With no project folder standing, or a shell
// whose start-up files or person took it elsewhere, the notice says so and
// nothing is typed: claude runs commands with its permissions bypassed. The
// line is known empty while the person has typed nothing that reached the
// shell (or another program) since the shell started, since the gate last
// typed a command, or since the person said so ("claude 시작").
// Otherwise the gate asks instead of typing, as soon as the command is due:
// the person who typed first is not left wondering why claude never came. A
// claude the gate started that ends before its box is drawn (the person said
// no to a question, or it refused to run) is not started again by itself:
// the notice says it ended and offers "다시 시도". A claude stopped with
// Ctrl+Z is brought back with `fg` where that is sure to be it, else the
// person is asked to. The terminal is never replaced: when its shell has
// ended, the notice offers to start it again in the same view.
//
// Held inputs: every distinct press, in order; a press equal to one still
// held (the same action for the same task) is not held twice. Each goes
// when the box is ready again after the one before, its text asked of the
// model then; the notice clears once the last has been typed at a ready box
// and read by claude.
//
// Looking costs nothing while nothing waits: the gate looks at the terminal
// every 50 ms only while an input is held or on its way, or claude is being
// started; otherwise it looks when something happens (output has come to
// rest, claude has ended, the person pressed something).
//
// How it is built. Its ports: ClaudeGateTerminal.h, what it needs of the
// terminal (one look at it, TerminalLook, and the ways to type into it), and
// ClaudeGateModel.h, what the model hands it (through ClaudeGateInbox) and
// what it asks of the model (ClaudeGateModel). ProcessTerminalAdapters.h
// builds the terminal port over the work screen's view.
//
// The panel's claude goes through phases (Phase):
//
//   none, endedEarly, notStarted --the `claude` command typed--> commandTyped
//   commandTyped --the command's job in front--> followingJob
//   followingJob --a claude found in the job--> running
//   commandTyped, followingJob --no job, a program not the command's, a job
//       with no claude in it, or 30 s--> notStarted
//   running --claude ended before its box was drawn--> endedEarly
//   running --claude ended after it--> none
//   endedEarly, notStarted --"다시 시도"--> none
//   any --the shell started again--> none
//
// A look (poll): the shell's end is seen to first (what claude had not read
// is held again); then the phase moves on as above, and a text on its way to
// claude is followed until claude has read it. Otherwise the look comes to
// one Sight, and the table in ClaudeGate.cpp (kRules) gives for the phase
// and the sight, by what waits (Waiting: inputs held, only a start of
// claude, or nothing), the Action: type the first held input, type the
// `claude` command or `fg`, or only say something (a State).

#include "terminal/ProcessInfo.h"
#include "workflow/ClaudeGateModel.h"
#include "workflow/ClaudeGateTerminal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orva {

class ClaudeGate : public QObject, public ClaudeGateInbox {
    Q_OBJECT
    // The notice the panel shows (empty: none).
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    // A spinner goes with the notice while the gate waits on its own.
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY stateChanged)
    // The notice's button ("다시 시도", "claude 시작", "터미널 다시 시작"), or
    // empty; act() does what it says.
    Q_PROPERTY(QString actionText READ actionText NOTIFY stateChanged)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY heldChanged)

public:
    enum class State {
        idle,          // nothing to say
        waiting,       // held: claude is starting, drawing or at work
        question,      // claude asks the person something in the terminal
        boxNotEmpty,   // claude's box holds the person's unsent text
        otherProgram,  // a program of the person's has the terminal
        suspended,     // the panel's claude is stopped (Ctrl+Z) and not brought back here
        lineNotEmpty,  // the shell's line may hold the person's text: asks before typing
        claudeEnded,   // the claude started here ended before its box was drawn
        notStarted,    // the `claude` command brought no claude up
        shellEnded,    // the terminal's shell has ended
        unsure,        // held: claude is in front, but what it shows is not known
        working,       // held: claude is at work on something (its working status is up)
        noFolder,      // no project folder stands: claude is not started
        outsideFolder, // the shell is not in the project folder: claude is not started there
    };
    Q_ENUM(State)

    // The panel's claude, as far as the gate knows it (see the phases above).
    enum class Phase {
        none,         // none runs here, and none is awaited
        commandTyped, // the `claude` command was typed; no job of it seen yet
        followingJob, // the job the command began is followed until a claude shows in it
        running,      // the claude this terminal started runs
        endedEarly,   // it ended before its box was drawn: not started again by itself
        notStarted,   // the command brought no claude up
    };

    // What one look found: the first of these that holds, in this order.
    enum class Sight {
        // The panel's claude is in front, and shows:
        boxReady,              // its box drawn empty and still, nothing unread, the person's keys still
        question,              // one of its questions (a menu)
        working,               // its working status: at work
        boxHoldsText,          // its box holding text, still
        unknownScreen,         // a screen that is none of those known
        boxNotReady,           // its box, not ready yet (being drawn, something unread, the person typing)
        // The panel's claude runs, not in front:
        claudeStoppedAtPrompt, // stopped (Ctrl+Z), the shell at its prompt with an empty line
        claudeAside,           // otherwise: in the background, or stopped with the line not known empty
        // No claude of the panel's runs:
        otherProgram,          // a program other than the shell is in front
        shellBusy,             // the shell is in front, not (yet) at its prompt and still
        lineNotEmpty,          // the shell at its prompt; its line may hold the person's text
        shellReady,            // the shell at its prompt with an empty line
    };

    // What the gate does on a look: the table in ClaudeGate.cpp gives one
    // for each phase and sight, by what waits.
    enum class Action {
        say,          // says a State, and nothing more
        quiet,        // nothing to say; a question about the shell's line stays while a start waits on it
        typeHeld,     // types the first held input into claude's box
        startClaude,  // types the `claude` command, where the shell is in the project folder
        askLine,      // asks the person to clear the shell's line, where the shell is in the project folder
        bringBack,    // types `fg` where the stopped claude is sure to be the one it brings back
        awaitFg,      // waits while a `fg` just typed brings claude back; else says it is stopped
        unsureOrWait, // says that it cannot tell, once the screen not known is still or lasts; else waits
    };

    // What waits at a look: the table's three columns.
    enum class Waiting {
        inputs,  // inputs are held
        start,   // none, but a start of claude was asked for
        nothing, // neither
    };

    // A cell of the gate's table, as a look went by it: the phase, what the
    // look found, and what waited.
    struct Decision {
        Phase phase;
        Sight sight;
        Waiting waiting;
        bool operator==(const Decision&) const = default;
    };

    static constexpr int pollIntervalMs = 50;
    // The box must have been still this long before anything is typed into it.
    static constexpr int quietBeforeTypingMs = 400;
    // The shell's prompt must have been still this long before a command.
    static constexpr int quietBeforeCommandMs = 150;
    // The shell back at its prompt and still this long after it read the
    // `claude` command, no claude in front: the command brought none up.
    static constexpr int noClaudeAfterMs = 1000;
    // After the `claude` command, how long its program may take at most.
    static constexpr int appearDeadlineMs = 30000;
    // Waiting this long on a claude that is up but not ready changes the words.
    static constexpr int slowAfterMs = 20000;
    // A screen of claude's that is none of those known this long: the notice
    // says that Orva cannot tell whether claude is ready; sooner where that
    // screen is still (claude waits on the person: its help, a search, a list
    // of conversations).
    static constexpr int unsureAfterMs = 5000;
    static constexpr int unsureWhenStillMs = 800;
    // The person's keys must have been still this long before a text begins,
    // so that none lands inside it.
    static constexpr int personStillBeforeTypingMs = 500;
    // How long the notice says that a press was sent already.
    static constexpr int alreadySentShowMs = 4000;
    // Once claude has read a text and drawn it, still this long before its
    // carriage return; after the longer bound the return goes all the same.
    static constexpr int quietBeforeReturnMs = 200;
    static constexpr int returnAnywayMs = 3000;

    // Becomes the gate of `model`, the work model, which it reaches only
    // through that interface (a model that is a QObject is let go of when
    // it is destroyed).
    ClaudeGate(ClaudeGateModel* model, ClaudeGateTerminal terminal, QObject* parent = nullptr);
    ~ClaudeGate() override;

    // ClaudeGateInbox
    void submit(const ClaudeInput& input) override;
    void startClaudeWhenReady() override;

    // The bytes that put a text into claude's box, as a paste is encoded
    // (pasteBytes): control characters taken out (escapes, an interrupt,
    // C1), line feeds kept as written, and between the brackets of a paste
    // where claude asks for them, so that a text of any size and its blanks
    // and line breaks arrive as they are.
    // The carriage return that sends it comes apart.
    static QByteArray bytesForClaude(const QString& text, bool bracketedPaste);

    // The shell has been started (again): nothing of the last one holds.
    void shellStarted();
    // The panel's guarded claude has ended (its unread input discarded).
    void readerGone(pid_t reader);
    // The terminal's program has written something: the gate looks again
    // once it has come to rest.
    void outputArrived();

    // One look at the terminal; the gate's timer calls it while it watches
    // (and a test, to have the gate see what the screen shows now).
    Q_INVOKABLE void poll();
    // The notice's button.
    Q_INVOKABLE void act();

    State state() const { return notice_.state; }
    bool showsNotice() const { return !noticeText().isEmpty(); }
    QString noticeText() const;
    bool isWaiting() const { return notice_.state == State::waiting || notice_.state == State::working; }
    QString actionText() const;
    QList<ClaudeInput> held() const { return inputs_.held; }
    int heldCount() const { return static_cast<int>(inputs_.held.size()); }
    // The process of the panel's claude, while one is known.
    std::optional<ProcessInfo> claudeProcess() const { return claude_.process; }
    // The cell of the table the last look went by; none where that look
    // ended before it (the shell gone, a text on its way to claude).
    std::optional<Decision> lastDecision() const { return lastDecision_; }
    // The gate looks every 50 ms (something waits), not only when something happens.
    bool isWatching() const { return timer_.isActive(); }

    // Milliseconds on a clock of the caller's (tests step it by hand).
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

signals:
    void stateChanged();
    void heldChanged();

private:
    // An input typed and not yet known to be read.
    struct Delivery {
        ClaudeInput input;
        qint64 typedAt = 0;
        // The terminal's count of discards of claude's unread input when the
        // text was typed: a change means it was not read whole.
        std::uint64_t discardsBefore = 0;
        // Its carriage return has been typed (and when): once nothing waits
        // unread after it, claude has read the whole input.
        bool returnTyped = false;
        qint64 returnAt = 0;
    };

    // The panel's claude, as far as the gate knows it.
    struct Claude {
        Phase phase = Phase::none;
        std::optional<ProcessInfo> process;
        // When the command was typed, on the gate's clock and on the clock
        // of process start times.
        qint64 commandAt = 0;
        std::uint64_t commandClock = 0;
        // The job the command began (its group's leader, as the shell made
        // it), and since when the gate has seen it: known from followingJob on.
        std::optional<ProcessInfo> job;
        qint64 jobSeenAt = 0;
        // Its box was drawn (the person may be typing in it already): past
        // its questions.
        bool reachedBox = false;
        // `fg` typed for this stopped claude (by its start time).
        std::uint64_t fgTypedFor = 0;
        // A claude was started here before: the next is a new conversation.
        bool startedBefore = false;

        // The command typed and its claude awaited, or that claude runs.
        bool here() const
        {
            return phase == Phase::commandTyped || phase == Phase::followingJob || phase == Phase::running;
        }
    };

    // The shell's command line, onto which the `claude` command goes.
    struct ShellLine {
        // personBytesElsewhere at the last moment the line was known empty.
        std::uint64_t emptyMark = 0;
        // The line may hold text typed for claude that claude left unread
        // (its discard may have come too late): not known empty until the
        // person says so.
        bool mayHoldClaudesText = false;
        // The person has said the line is empty ("claude 시작").
        bool personSaysEmpty = false;
        // Looks in a row that found the shell at its prompt.
        int promptLooks = 0;
    };

    // An input claude has read, until it has answered: the same press again
    // meanwhile is not a second message. What claude draws after its
    // carriage return is its answer.
    struct Sent {
        ClaudeInput input;
        qint64 returnAt = 0;
    };

    // What waits to be typed.
    struct Inputs {
        QList<ClaudeInput> held;
        std::optional<Delivery> delivery;
        std::optional<Sent> sent;
        // The model, or the person, asked for claude to be started once the
        // shell is ready.
        bool wantStart = false;
    };

    // What the panel is told.
    struct Notice {
        State state = State::idle;
        QString otherProgram;
        // Since when the gate has waited on the claude now up.
        qint64 waitingSince = 0;
        // Since when claude, in front with something held, has shown a screen
        // not known (0: it shows a known one).
        qint64 unknownSince = 0;
        // The keyboard was given to the terminal for the question now up.
        bool keyboardMoved = false;
        // The text in claude's box as last seen, and whether it came with no
        // key of the person's (claude's own, drawn plain where NO_COLOR is
        // set): the person's count of bytes at the look before it came.
        std::string boxText;
        bool boxTextIsClaudes = false;
        std::uint64_t personBytesLastLook = 0;
        // When a press was found sent already (0: none lately).
        qint64 alreadySentAt = 0;
        // What the panel was last told.
        QString publishedText;
        QString publishedAction;
        bool publishedWaiting = false;
    };

    qint64 now() const;
    void setState(State state);
    // Tells the panel when what it shows (the notice's words, its button, the
    // spinner) has changed: the words change with time and with what is held,
    // not only with the state.
    void publish();
    bool needsLooks() const;
    void updateWatching();
    void hold(const ClaudeInput& input);
    void deliver(const TerminalLook& look, const ClaudeInput& input);
    void checkDelivery(const TerminalLook& look, bool claudeInFront);
    // The phases that follow the command to its claude: commandTyped waits
    // for the command's job to come to the front, followingJob looks for a
    // claude in it.
    void awaitJob(const TerminalLook& look);
    void followJob(const TerminalLook& look);
    // The processes of the command's job: its group's, and those its
    // launchers started in groups of their own.
    std::vector<ProcessInfo> jobProcesses(const TerminalLook& look) const;
    // The claude of the job: the outermost of its processes that is claude,
    // or the other claude program that one started (a launcher of claude's
    // own runs the real one as its child); none while there is none.
    std::optional<ProcessInfo> claudeOfJob(const std::vector<ProcessInfo>& members) const;
    void refuseJob(const QString& why);
    void adopt(const ProcessInfo& process);
    // What the look found, then what the table says to do about it.
    Sight see(const TerminalLook& look, bool claudeInFront, bool claudeStopped) const;
    void decide(const TerminalLook& look, bool claudeInFront, bool claudeStopped);
    void apply(Action action, State state, Sight sight, const TerminalLook& look);
    void startClaude(const TerminalLook& look);
    // `fg` for the stopped claude, where it is the shell's only job and not
    // already typed for it; whether it was typed.
    bool bringBack(const TerminalLook& look);
    bool shellAtPrompt(const TerminalLook& look) const;
    // Why claude may not be started in the shell now (noFolder,
    // outsideFolder); none where the shell is in the project folder.
    std::optional<State> folderProblem(const TerminalLook& look) const;
    bool lineKnownEmpty(const TerminalLook& look) const;
    // claude's box ready for a text now: drawn empty and still, claude in
    // front reading keys as they come, nothing unread, the person's keys still.
    bool boxReady(const TerminalLook& look) const;
    // Forgets the input sent once claude has answered it (its ready box,
    // not at work, drawn since the input's carriage return).
    void noteAnswer(const TerminalLook& look);
    void trackBoxText(const TerminalLook& look);
    // Since when claude, in front with something held, has shown a screen
    // not known.
    void trackUnknownScreen(const TerminalLook& look, bool claudeInFront);
    bool claudeIsOnlyJob(const TerminalLook& look) const;
    // Forgets the claude of this terminal; the phase becomes `after`.
    void forgetClaude(Phase after);

    // The model, while it lives.
    ClaudeGateModel* model() const;

    ClaudeGateModel* model_;
    QPointer<QObject> modelObject_;
    bool modelIsObject_ = false;
    ClaudeGateTerminal terminal_;
    Claude claude_;
    ShellLine line_;
    Inputs inputs_;
    Notice notice_;
    std::optional<Decision> lastDecision_;
    QTimer timer_;
    // One look once output has come to rest, while nothing keeps the timer going.
    QTimer settled_;
    QElapsedTimer elapsed_;
    std::function<qint64()> clock_;
};

} // namespace orva
