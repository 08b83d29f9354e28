// The gate that types for claude only into the ready box of the claude its
// terminal started: sequences of what happens in a terminal (a shell, the
// panel's claude, its questions, the person's keys, other programs), what the
// person presses, and what reaches the terminal, on a clock stepped by hand.
// Each sequence names the cell of the gate's table it is about (the phase of
// the panel's claude, what a look found, and what waited), and goes by it.
#include "platform/UserDefaults.h"
#include "terminal/NativeTerminalService.h"
#include "workflow/ClaudeGate.h"
#include "workflow/WorkViewModel.h"
#include "workflow/common/WorkflowTestSupport.h"

#include "ui/screens/work/WorkServicesMachine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <map>

#include <unistd.h>

namespace orva::test {
namespace {

using State = ClaudeGate::State;
using Phase = ClaudeGate::Phase;
using Sight = ClaudeGate::Sight;
using Waiting = ClaudeGate::Waiting;
using Question = ClaudeScreen::Question;

// Distinct process ids for the shell, the panel's claude, a program of the person's and a
// launcher. The shell's id is also its group and its session, and addProcess puts every process it
// makes into that session.
constexpr pid_t kShell = 100;
constexpr pid_t kClaude = 200;
constexpr pid_t kOther = 300;
constexpr pid_t kLauncher = 400;
// What the claude of these sequences runs: the one program taken for claude.
const char* const kClaudeProgram = "/opt/claude/bin/claude";
// The person's quiet time each look reports while no key of theirs has come at all, that is, while
// lastPersonKey is empty.
constexpr std::uint64_t kNeverTyped = 1000000;

// The project folder of these sequences: a real folder, as claude's is.
std::string projectFolder()
{
    // A static local, so it is built once per test process and every World, row and test shares
    // one folder. The pid in its name keeps two runs of the test binary at the same time from
    // sharing a folder.
    static const std::string folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/orva-gate-project-") + QString::number(::getpid());
        // mkpath makes the folder and its Sources child in one call. Sources is the folder inside
        // the project that shellGoes with n 1 moves the shell to.
        QDir().mkpath(path + QStringLiteral("/Sources"));
        // canonicalFilePath resolves links in the temp path, so every folder string handed to the
        // gate (the model's folder and the shell's) is in the same resolved form. It gives an
        // empty string only for a path that does not exist, and mkpath has just made this one.
        return QFileInfo(path).canonicalFilePath().toStdString();
    }();
    return folder;
}

// A terminal as the gate sees it, changed by the steps of a sequence.
struct World {
    // Set false only by shellEnds. look() then reports no foreground, and process(kShell) no
    // longer makes up the shell.
    bool shellRunning = true;
    // The shell's group in front, not in line mode, every counter at zero and no leader.
    // shellAtPrompt rebuilds it the same way but carries the person's byte counts and
    // personAtShellSinceCommand over.
    ForegroundReader fg{kShell, false, 0, 0, 0, 0, 0, std::nullopt};
    // Default-constructed, which is also what the steps that clear the screen (claudeComes,
    // claudeBusy, claudeReads, claudeExits and others) set it back to.
    ClaudeScreen screen;
    // The stepped clock, when output last came, and when the person last typed.
    const qint64* clock = nullptr;
    // Far in the past, so a screen set without drawn() already counts as long still: the first
    // look's quietMs is the clock plus 100000.
    qint64 lastOutput = -100000;
    // Empty until a step sets it to the clock. look() then reports kNeverTyped.
    std::optional<qint64> lastPersonKey;
    // The group the panel's claude runs in (its launcher's, where one starts it).
    pid_t claudeGroup = kClaude;
    // Keyed by pid and kept in pid order by std::map. The shell is never in it: process() makes
    // the shell up, and session() lists only what is here.
    std::map<pid_t, ProcessInfo> processes;

    // Each command the gate typed into the shell, in order. commandName turns them into the names
    // a Row lists.
    QList<QByteArray> commands;
    // What the gate typed for a group, and the group.
    QList<QByteArray> typed;
    QList<pid_t> typedFor;
    // The pid of each reader the gate asked to guard. Only kClaude is allowed.
    QList<pid_t> guarded;
    // Calls of flushInput. No check reads it.
    int flushes = 0;
    // Bumped by restartShell. The Sequences loop replaces that callback with one that also brings
    // the shell back.
    int shellRestarts = 0;
    // Bumped by focusTerminal. TheNoticeTheButtonAndTheKeyboard counts it to see when the keyboard
    // goes to the terminal.
    int focusMoves = 0;

    // Builds a fresh snapshot on each call from the current fields and the clock, so a look sees
    // every step taken since the last one.
    TerminalLook look() const
    {
        TerminalLook look;
        look.shellRunning = shellRunning;
        look.shell = kShell;
        if (shellRunning) {
            ForegroundReader reader = fg;
            // Worked out at look time: a key at clock 1000 seen by a look at 1300 gives 300 ms of
            // quiet.
            reader.personQuietMs = lastPersonKey ? *clock - *lastPersonKey : kNeverTyped;
            // The leader is the process whose pid equals the foreground group. After launcherComes
            // the group is kLauncher, so the leader is the launcher itself, and claude is found
            // only as its child through session().
            const auto leader = processes.find(fg.processGroup);
            if (leader != processes.end())
                reader.leader = leader->second;
            // Left unset while the shell has ended, so the gate sees no foreground at all.
            look.foreground = reader;
        }
        look.screen = screen;
        // For instance, output drawn at 2000 and a look at 2250 give quietMs 250.
        look.quietMs = *clock - lastOutput;
        // Always on here, which is why every expected text in Sequences is wrapped in paste
        // markers.
        look.bracketedPaste = true;
        return look;
    }
    // The shell's working folder (the project folder unless a step moves it).
    std::string shellFolder = projectFolder();
    // Looks the pid up in processes first. Only on a miss for kShell while the shell runs is a zsh
    // made up, its own group and session, in shellFolder.
    std::optional<ProcessInfo> process(pid_t pid) const
    {
        const auto found = processes.find(pid);
        if (found == processes.end() && pid == kShell && shellRunning) {
            ProcessInfo shell;
            shell.pid = shell.group = shell.session = kShell;
            shell.name = "zsh";
            shell.executable = "/usr/bin/zsh";
            shell.folder = shellFolder;
            return shell;
        }
        // Any other unknown pid, or the shell once it has ended, gives nullopt.
        return found == processes.end() ? std::nullopt : std::optional<ProcessInfo>(found->second);
    }
    // Ignores the pid the port passes and lists every process in the map in pid order: claude at
    // 200, then the person's at 300, then the launcher at 400.
    std::vector<ProcessInfo> session() const
    {
        std::vector<ProcessInfo> all;
        for (const auto& [pid, info] : processes)
            all.push_back(info);
        return all;
    }
    // Marks output as coming now, which sets the next look's quietMs back to the time since this
    // step.
    void drawn() { lastOutput = *clock; }
    // The gate's terminal over this world: it looks at it and writes down
    // what the gate does to it.
    ClaudeGateTerminal port()
    {
        // Every lambda captures this, so the World must outlive the port and the gate. The loop
        // body and Stage both declare the World before the gate.
        ClaudeGateTerminal port;
        port.look = [this] { return look(); };
        port.process = [this](pid_t pid) { return process(pid); };
        port.session = [this](pid_t) { return session(); };
        // Claude is known by its executable path alone. The impostor's /usr/bin/python3 never
        // counts, whatever it is named.
        port.isClaude = [](const ProcessInfo& process) { return process.executable == kClaudeProgram; };
        // The same clock addProcess stamps startTime with, so a process started at a later step
        // carries a larger startTime.
        port.processClock = [this] { return static_cast<std::uint64_t>(*clock); };
        port.typeCommand = [this](const QByteArray& command) {
            // Also zeroes personAtShellSinceCommand, so the person's bytes at the shell are timed
            // again from this command on.
            commands << command;
            fg.personAtShellSinceCommand = 0;
        };
        // The third argument is not recorded.
        port.typeForClaude = [this](const QByteArray& bytes, pid_t group, bool) {
            typed << bytes;
            typedFor << group;
        };
        // Records the pid and drops the second argument.
        port.guardReader = [this](pid_t pid, std::uint64_t) { guarded << pid; };
        port.flushInput = [this] { ++flushes; };
        port.restartShell = [this] { ++shellRestarts; };
        port.focusTerminal = [this] { ++focusMoves; };
        return port;
    }
    // A process started now: its own group's leader, the shell's child,
    // unless a launcher of the job starts it.
    void addProcess(pid_t pid, const char* name, std::string executable = {}, pid_t launcher = 0)
    {
        ProcessInfo info;
        info.pid = pid;
        // For example, addProcess(kClaude, "claude", kClaudeProgram, kLauncher) gives group 400
        // and parent 400. Without a launcher the group is 200 and the parent is the shell.
        info.group = launcher ? launcher : pid;
        info.parent = launcher ? launcher : kShell;
        // Every process made here sits in the shell's session, so session() lists it.
        info.session = kShell;
        // The start time is the clock when the step ran.
        info.startTime = static_cast<std::uint64_t>(*clock);
        info.name = name;
        info.executable = executable.empty() ? std::string("/usr/bin/") + name : executable;
        info.arguments = {info.executable};
        processes[pid] = info;
    }
};

// An input prompt whose box is empty: the screen the gate may type into. claudeWorks takes it and
// sets working on top.
ClaudeScreen readyBox()
{
    ClaudeScreen screen;
    screen.kind = ClaudeScreen::Kind::inputPrompt;
    screen.boxEmpty = true;
    return screen;
}

// One step: what happens, or what the person does.
struct Step {
    // Each op below changes the World or calls the model or the gate. The loop in Sequences shows
    // what each one touches.
    enum Op {
        shellAtPrompt,   // the shell's line editor reads, nothing unread
        claudeComes,     // the job typed comes to the front (raw, nothing drawn yet)
        claudeReady,     // its empty box drawn, then still
        claudeAsks,      // a question drawn (n: the Question)
        claudeBox,       // the person types into claude's box: it holds their text
        claudeLeavesText, // claude draws text of its own into its box (plain, as where NO_COLOR is set)
        claudeWorks,     // claude at work: its working status over an empty box, redrawn
        personKey,       // a key of the person's reaches claude (its box unchanged)
        claudeBusy,      // drawing (output keeps coming)
        claudeReads,     // the carriage return has come, and what was typed is read
        otherBackground, // a job of the person's, not in front
        claudeExits,     // claude ends; the shell takes the terminal
        claudeStops,     // Ctrl+Z: stopped, the shell takes the terminal
        personTypes,     // n bytes of the person's reach the shell
        shellSilent,     // the shell has not yet answered the person's last bytes (a Ctrl+C unhandled)
        shellAnswers,    // and now it has (its new prompt drawn)
        textCut,         // the terminal discarded part of the text typed for claude, unread
        otherComes,      // a program of the person's comes to the front
        otherLeaves,     // and ends
        unread,          // n bytes wait unread
        shellEnds,
        startWork,       // the card's "시작하기"
        verdict,         // the popup's verdict: text, for task n
        looks,           // n looks of the gate's timer, 50 ms apart
        wait,            // the clock moves on n ms
        act,             // the notice's button
        shellAsks,       // the model's half second after the shell start
        impostorComes,   // the command brings up a program that is not claude
        launcherComes,   // the command's job is a launcher that runs claude as its child
        folderGone,      // the project folder no longer stands (deleted, moved, never chosen)
        shellGoes,       // the shell's working folder becomes: n 0 the project's, 1 one inside it, 2 elsewhere
    };
    Op op;
    // A count, a group choice, a Question or a task number, by op. It is zero where the op takes
    // none.
    int n = 0;
    // Used only by verdict, as the text sent.
    QString text = {};
};

// Makes a step with no text.
Step step(Step::Op op, int n = 0) { return {op, n}; }
// Puts the task number in n and the text in text.
Step verdict(const QString& text, int task) { return {Step::verdict, task, text}; }

// What reached claude, as the test names it.
struct Typed {
    // plain types the text as it is; withInstruction types the start-of-work instruction, a line
    // break, then the text; startOfWork types the instruction alone. bytesOf builds each form.
    enum Form { plain, withInstruction, startOfWork };
    Form form;
    QString text = {};
};

// Counts what reaches the command channel: nothing may, while a gate is in place.
struct CountingChannel : NativeTerminalDelegate {
    // Bumped once per forwardBytes call. TearDown requires it to stay at zero.
    int received = 0;
    void forwardBytes(std::span<const std::uint8_t>) override { ++received; }
};

// The work model as the gate reaches it.
struct ModelPort : ClaudeGateModel {
    // Passes every call through to the model except claudeFolder, which answers from the folder
    // field below.
    explicit ModelPort(WorkViewModel& model) : model(model) {}
    void setClaudeGate(ClaudeGateInbox* gate) override { model.setClaudeGate(gate); }
    void clearClaudeGate(ClaudeGateInbox* gate) override { model.clearClaudeGate(gate); }
    std::optional<QString> textToType(const ClaudeInput& input) override { return model.textToType(input); }
    void textRead(const ClaudeInput& input) override { model.textRead(input); }
    void claudeStartedAgain() override { model.claudeStartedAgain(); }
    // Answers nullopt once folderGone has reset folder.
    std::optional<QString> claudeFolder() const override { return folder; }
    WorkViewModel& model;
    // The project folder while it stands.
    std::optional<QString> folder = QString::fromStdString(projectFolder());
};

// The `services` each test builds its WorkViewModel from come from the WorkServicesMachine base.
class ClaudeGateTest : public ::testing::Test, protected WorkServicesMachine {
protected:
    void SetUp() override
    {
        // Every byte forwarded through the shared terminal service lands in the counting channel.
        NativeTerminalService::shared().setDelegate(&channel);
        // Each test starts with the flag off. Sequences sets it again for each row.
        UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    }
    void TearDown() override
    {
        // The delegate is cleared before the fixture, and the channel with it, is destroyed, and
        // before the count is checked.
        NativeTerminalService::shared().setDelegate(nullptr);
        EXPECT_EQ(channel.received, 0) << "typed through the channel with a gate in place";
    }

    // The text as claude's box gets it: pasted.
    QByteArray bytesOf(const Typed& typed, const QString& guide) const
    {
        // The instruction is the model's start-of-work text followed at once by the prompt file
        // path.
        const QString instruction = WorkViewModel::startOfWorkInstruction() + guide;
        QString text = instruction;
        // startOfWork keeps text as the instruction alone.
        if (typed.form == Typed::plain)
            text = typed.text;
        else if (typed.form == Typed::withInstruction)
            text = instruction + QLatin1Char('\n') + typed.text;
        // The bracketed-paste start and end markers around the UTF-8 text, as bytesForClaude gives
        // when paste is on.
        return QByteArrayLiteral("\x1b[200~") + text.toUtf8() + QByteArrayLiteral("\x1b[201~");
    }

    CountingChannel channel;
};

// One sequence and everything expected at its end.
struct Row {
    const char* name;
    // The cell of the gate's table the sequence is about: a look went by it.
    ClaudeGate::Decision via;
    QList<Step> steps;
    QList<Typed> typed;
    // Commands typed into the shell: "claude" (the start command), "fg".
    QStringList commands;
    // The gate's state at the end, and how many inputs it still holds (zero unless a row says
    // otherwise).
    State state;
    int held = 0;
    // Words the notice holds at the end (none: not checked).
    QString notice = {};
    // Work was started in an earlier run: the first prompt carries the instruction.
    bool launchedBefore = false;
};

// The exact start command reads as "claude". Any other command is shown as its text with blanks
// trimmed, so "fg\r" reads as "fg".
QString commandName(const QByteArray& command)
{
    if (command == WorkViewModel::claudeStartCommand())
        return QStringLiteral("claude");
    return QString::fromUtf8(command).trimmed();
}

TEST_F(ClaudeGateTest, Sequences)
{
    // Sent as verdicts through sendPrompt. A plain form expects each text typed byte for byte, the
    // trailing line break of fix included.
    const QString approval = QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.");
    const QString fix = QStringLiteral("[T] 작업에서 문제가 발생했습니다.\n");
    // Looks until a box drawn now has been still long enough.
    const int still = ClaudeGate::quietBeforeTypingMs / ClaudeGate::pollIntervalMs;
    // One look more than still, so the quiet a look sees (50 ms times the looks since the box was
    // drawn) goes past quietBeforeTypingMs even where the division is exact.
    const int s = still + 1;
    // Shorthands for the steps most rows share.
    const Step prompt = step(Step::shellAtPrompt);
    const Step comes = step(Step::claudeComes);
    const Step ready = step(Step::claudeReady);
    const Step reads = step(Step::claudeReads);
    const Step exits = step(Step::claudeExits);
    const Step start = step(Step::startWork);
    const Step asks = step(Step::shellAsks);
    // looks(n) advances the clock n times by the poll interval, polling after each advance.
    auto looks = [](int n) { return step(Step::looks, n); };
    // The Question travels as the step's n.
    auto asking = [](Question q) { return step(Step::claudeAsks, static_cast<int>(q)); };

    // Most rows open with prompt, asks, looks(4): the shell at its prompt, the gate asked to start
    // claude, and four looks, after which the start command has been typed. "comes, looks(1),
    // ready, looks(s)" then brings claude to the front and leaves its empty box drawn and still.
    const QList<Row> rows = {
        {"the shell's start: claude started at its prompt, the input typed at its ready box",
         {Phase::none, Sight::shellReady, Waiting::start},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), start, reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"the box not yet drawn: held, typed once it is drawn and still",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, looks(20), ready, looks(s), reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"drawn but still changing: nothing typed yet",
         {Phase::running, Sight::unknownScreen, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, ready, step(Step::claudeBusy), looks(10)},
         {}, {"claude"}, State::waiting, 1},
        {"the trust question, then the bypass warning: nothing typed until the box",
         {Phase::running, Sight::question, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, asking(Question::folderTrust), looks(10),
          asking(Question::bypassPermissions), looks(10), ready, looks(s), reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"a question up: the notice says so",
         {Phase::running, Sight::question, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, asking(Question::apiKey), looks(3)},
         {}, {"claude"}, State::question, 1},
        {"a question with nothing held: said too",
         {Phase::running, Sight::question, Waiting::nothing},
         {prompt, asks, looks(4), comes, looks(1), asking(Question::folderTrust), looks(3)},
         {}, {"claude"}, State::question},
        {"the person declines: claude ends, not started again",
         {Phase::endedEarly, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, asking(Question::bypassPermissions), looks(3), exits, prompt,
          looks(40)},
         {}, {"claude"}, State::claudeEnded, 1},
        {"declined, then tried again: a new claude, the instruction first",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), verdict(approval, 1), asking(Question::folderTrust), looks(3), exits,
          prompt, looks(10), step(Step::act), looks(4), comes, looks(1), ready, looks(s), reads, looks(8)},
         {{Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"declined with nothing held: the notice offers a new try",
         {Phase::endedEarly, Sight::shellReady, Waiting::nothing},
         {prompt, asks, looks(4), comes, looks(1), asking(Question::folderTrust), looks(3), exits, prompt, looks(5)},
         {}, {"claude"}, State::claudeEnded},
        {"the person's unsent text in the box: waited for",
         {Phase::running, Sight::boxHoldsText, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeBox), verdict(approval, 1),
          looks(10)},
         {}, {"claude"}, State::boxNotEmpty, 1,
         QStringLiteral("claude 입력창에 보내지 않은 글이 있어요. 그 글을 보내거나 지우면 이어서 보낼게요.")},
        {"claude quit after its box was ready: started again where the line is empty, instruction first",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, looks(2), verdict(approval, 1),
          looks(4), comes, looks(1), ready, looks(s), reads, looks(8)},
         {{Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"the person typed at the shell's prompt: asked, not typed",
         {Phase::none, Sight::lineNotEmpty, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, step(Step::personTypes, 4),
          verdict(approval, 1), looks(10)},
         {}, {"claude"}, State::lineNotEmpty, 1},
        {"asked, and the person says the line is empty: started",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, step(Step::personTypes, 4),
          verdict(approval, 1), looks(10), step(Step::act), looks(4), comes, looks(1), ready, looks(s), reads,
          looks(8)},
         {{Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"the person typed in the shell before its start: asked at once, not started by itself",
         {Phase::none, Sight::lineNotEmpty, Waiting::start},
         {prompt, step(Step::personTypes, 3), asks, looks(10)},
         {}, {}, State::lineNotEmpty},
        {"typed first, then the person says the line is empty: started once",
         {Phase::none, Sight::shellReady, Waiting::start},
         {prompt, step(Step::personTypes, 3), asks, looks(10), step(Step::act), looks(4), comes, looks(1), ready,
          looks(s), looks(20)},
         {}, {"claude"}, State::idle},
        {"a program of the person's in front: nothing typed, said",
         {Phase::none, Sight::otherProgram, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, looks(2), step(Step::otherComes),
          verdict(approval, 1), looks(20)},
         {}, {"claude"}, State::otherProgram, 1},
        {"that program ends after the person typed into it: asked before claude",
         {Phase::none, Sight::lineNotEmpty, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, looks(2), step(Step::otherComes),
          step(Step::personTypes, 6), verdict(approval, 1), looks(5), step(Step::otherLeaves), looks(10)},
         {}, {"claude"}, State::lineNotEmpty, 1},
        {"claude stopped (Ctrl+Z), alone: brought back with fg, not doubled",
         {Phase::running, Sight::claudeStoppedAtPrompt, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeStops), looks(2),
          verdict(approval, 1), looks(5), comes, ready, looks(s), reads, looks(8)},
         {{Typed::plain, approval}}, {"claude", "fg"}, State::idle},
        {"claude stopped beside another job: the person is asked to bring it back",
         {Phase::running, Sight::claudeStoppedAtPrompt, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeStops),
          step(Step::otherBackground), looks(2), verdict(approval, 1), looks(10)},
         {}, {"claude"}, State::suspended, 1},
        {"two approvals of two tasks: two inputs, in order",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), verdict(approval, 1), verdict(approval, 2), verdict(fix, 3),
          ready, looks(s), reads, looks(8), step(Step::claudeBusy), looks(3), ready, looks(still), reads, looks(8),
          step(Step::claudeBusy), looks(3), ready, looks(still), reads, looks(8)},
         {{Typed::plain, approval}, {Typed::plain, approval}, {Typed::plain, fix}}, {"claude"}, State::idle},
        {"the same press twice for one task: once",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), verdict(approval, 1), verdict(approval, 1), start, start, ready,
          looks(s), reads, looks(8), step(Step::claudeBusy), looks(3), ready, looks(s), reads, looks(8),
          step(Step::claudeBusy), looks(3), ready, looks(s), reads, looks(8)},
         {{Typed::plain, approval}, {Typed::startOfWork}}, {"claude"}, State::idle},
        {"the same press while the first is on its way: once",
         {Phase::running, Sight::boxReady, Waiting::nothing},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), verdict(approval, 1), verdict(approval, 1), reads,
          looks(3), step(Step::claudeBusy), looks(3), ready, looks(still * 2),
          step(Step::wait, ClaudeGate::alreadySentShowMs), looks(1)},
         {{Typed::plain, approval}}, {"claude"}, State::idle},
        {"claude ends with the input unread: discarded, held again, the line no longer known empty",
         {Phase::none, Sight::lineNotEmpty, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), verdict(approval, 1), step(Step::unread, 30),
          looks(1), exits, prompt, looks(10)},
         {{Typed::plain, approval}}, {"claude"}, State::lineNotEmpty, 1},
        {"and once the person says the line is empty: a new claude gets it",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), verdict(approval, 1), step(Step::unread, 30),
          looks(1), exits, prompt, looks(10), step(Step::act), looks(4), comes, looks(1), ready, looks(s), reads,
          looks(8)},
         {{Typed::plain, approval}, {Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"what the person types to clear the line, still on its way, does not count against them",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, step(Step::personTypes, 4),
          verdict(approval, 1), looks(10), step(Step::personTypes, 1), step(Step::act), looks(4), comes, looks(1),
          ready, looks(s), reads, looks(8)},
         {{Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"the person's Ctrl+C not yet handled by the shell: the command waits for its answer",
         {Phase::none, Sight::shellBusy, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, step(Step::personTypes, 4),
          verdict(approval, 1), looks(10), step(Step::personTypes, 1), step(Step::shellSilent), step(Step::act),
          looks(20)},
         {}, {"claude"}, State::waiting, 1},
        {"and typed once the shell has answered",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, prompt, step(Step::personTypes, 4),
          verdict(approval, 1), looks(10), step(Step::personTypes, 1), step(Step::shellSilent), step(Step::act),
          looks(20), step(Step::shellAnswers), looks(4), comes, looks(1), ready, looks(s), reads, looks(8)},
         {{Typed::withInstruction, approval}}, {"claude", "claude"}, State::idle},
        {"part of the text discarded unread, claude still in front: held again and typed again whole",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), verdict(approval, 1), step(Step::textCut),
          looks(1), reads, looks(8)},
         {{Typed::plain, approval}, {Typed::plain, approval}}, {"claude"}, State::idle},
        {"the command brings nothing up: said, not typed again",
         {Phase::notStarted, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), verdict(approval, 1), looks(ClaudeGate::appearDeadlineMs / 50 + 2),
          looks(20)},
         {}, {"claude"}, State::notStarted, 1},
        {"the shell ended: said; started again in the same view on the button",
         {Phase::none, Sight::shellBusy, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, step(Step::shellEnds), verdict(approval, 1),
          looks(3), step(Step::act)},
         {}, {"claude"}, State::waiting, 1},
        {"the command finds no claude: said at once, not after 30 s",
         {Phase::notStarted, Sight::shellReady, Waiting::nothing},
         {prompt, asks, looks(4), prompt, looks(25)},
         {}, {"claude"}, State::notStarted},
        {"the command finds no claude, then the person starts a program: never taken for claude",
         {Phase::notStarted, Sight::otherProgram, Waiting::inputs},
         {prompt, asks, looks(4), prompt, looks(25), step(Step::otherComes), verdict(approval, 1), looks(40)},
         {}, {"claude"}, State::otherProgram, 1},
        {"a program that is not claude comes up after the command: never taken for it, nothing typed",
         {Phase::notStarted, Sight::otherProgram, Waiting::inputs},
         {prompt, asks, looks(4), step(Step::impostorComes), verdict(approval, 1), looks(40)},
         {}, {"claude"}, State::otherProgram, 1},
        {"and once it ends: claude did not start, offered again",
         {Phase::notStarted, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), step(Step::impostorComes), verdict(approval, 1), looks(40),
          step(Step::otherLeaves), prompt, looks(25)},
         {}, {"claude"}, State::notStarted, 1},
        {"claude run by a launcher, as its child in the launcher's job: found there, typed for",
         {Phase::running, Sight::boxReady, Waiting::nothing},
         {prompt, asks, looks(4), step(Step::launcherComes), looks(2), ready, looks(s), start, reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"the command's job failed unseen; the claude the person then starts is not taken",
         {Phase::notStarted, Sight::otherProgram, Waiting::inputs},
         {prompt, asks, looks(4), verdict(approval, 1), step(Step::personTypes, 7), looks(8), comes, looks(3), ready,
          looks(s)},
         {}, {"claude"}, State::otherProgram, 1},
        {"claude at work over an empty box: held, said, nothing reaches its queue",
         {Phase::running, Sight::working, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeWorks), verdict(approval, 1),
          looks(20), step(Step::claudeWorks), looks(20)},
         {}, {"claude"}, State::working, 1, QStringLiteral("claude가 작업 중이에요. 작업이 끝나면 이어서 보낼게요.")},
        {"and typed once claude is done",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeWorks), verdict(approval, 1),
          looks(20), ready, looks(s), reads, looks(8)},
         {{Typed::plain, approval}}, {"claude"}, State::idle},
        {"the same press after claude read it, while it works on it: not a second message, said",
         {Phase::running, Sight::working, Waiting::nothing},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), start, reads, step(Step::claudeWorks), looks(8),
          start, looks(2)},
         {{Typed::startOfWork}}, {"claude"}, State::idle, 0,
         QStringLiteral("같은 내용을 이미 보냈어요. claude가 답할 때까지 기다려 주세요.")},
        {"the same press once claude has answered: a new message",
         {Phase::running, Sight::boxReady, Waiting::nothing},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), start, reads, step(Step::claudeWorks), looks(8),
          ready, looks(s), start, reads, looks(8)},
         {{Typed::startOfWork}, {Typed::startOfWork}}, {"claude"}, State::idle},
        {"another press while claude works on the first: held for it",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), start, reads, step(Step::claudeWorks), looks(8),
          verdict(approval, 1), looks(4), ready, looks(s), reads, looks(8)},
         {{Typed::startOfWork}, {Typed::plain, approval}}, {"claude"}, State::idle},
        {"a text cut short and typed again carries the instruction the first one did",
         {Phase::running, Sight::boxReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), verdict(approval, 1), step(Step::textCut),
          looks(1), reads, looks(8)},
         {{Typed::withInstruction, approval}, {Typed::withInstruction, approval}}, {"claude"}, State::idle, 0, {}, true},
        {"text claude left in its box by itself: the notice names /clear",
         {Phase::running, Sight::boxHoldsText, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeLeavesText), looks(2),
          verdict(approval, 1), looks(10)},
         {}, {"claude"}, State::boxNotEmpty, 1,
         QStringLiteral("claude 입력창에 claude가 남긴 글이 있어요. 터미널에서 /clear를 입력해 지우면 이어서 보낼게요.")},
        {"a still screen that is neither the box nor a question: said within a second",
         {Phase::running, Sight::unknownScreen, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::claudeBusy), verdict(approval, 1),
          looks(19)},
         {}, {"claude"}, State::unsure, 1},
        {"a slow start: a screen not known for 5 s is said to be one",
         {Phase::running, Sight::unknownScreen, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), start, step(Step::wait, ClaudeGate::unsureAfterMs), looks(1)},
         {}, {"claude"}, State::unsure, 1},
        {"no project folder: claude is not started, and the notice says why",
         {Phase::none, Sight::shellReady, Waiting::start},
         {prompt, step(Step::folderGone), asks, looks(20)},
         {}, {}, State::noFolder, 0, QStringLiteral("작업 디렉토리를 선택하면 그 안에서 claude를 시작할게요.")},
        {"no project folder and a press: held, not started",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, step(Step::folderGone), asks, looks(4), start, looks(20)},
         {}, {}, State::noFolder, 1, QStringLiteral("작업 디렉토리를 선택하면 그 안에서 claude를 시작해서 보낼게요.")},
        {"the shell's start-up took it out of the project folder: not started there, said",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, step(Step::shellGoes, 2), asks, looks(20), start, looks(10)},
         {}, {}, State::outsideFolder, 1},
        {"and started once the person goes back",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, step(Step::shellGoes, 2), asks, looks(20), start, looks(10), step(Step::shellGoes, 0), looks(4),
          comes, looks(1), ready, looks(s), reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"a folder inside the project folder: started there",
         {Phase::none, Sight::shellReady, Waiting::start},
         {prompt, step(Step::shellGoes, 1), asks, looks(4), comes, looks(1), ready, looks(s), start, reads, looks(8)},
         {{Typed::startOfWork}}, {"claude"}, State::idle},
        {"claude quit and the person left the project folder: not started again outside it",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), exits, step(Step::shellGoes, 2), prompt, looks(2),
          verdict(approval, 1), looks(20)},
         {}, {"claude"}, State::outsideFolder, 1},
        {"the project folder went while claude ran: once it quits, not started again",
         {Phase::none, Sight::shellReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, looks(s), step(Step::folderGone), exits, prompt, looks(2),
          verdict(approval, 1), looks(20)},
         {}, {"claude"}, State::noFolder, 1},
        {"a box drawn but never still: still waiting after 20 s, in other words",
         {Phase::running, Sight::boxNotReady, Waiting::inputs},
         {prompt, asks, looks(4), comes, looks(1), ready, start, step(Step::wait, ClaudeGate::slowAfterMs),
          ready, looks(1)},
         {}, {"claude"}, State::waiting, 1},
    };
    // Each row gets its own World, model, port, gate and clock at zero, so nothing carries over
    // except the UserDefaults flag, which is reset at the end of the row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        // Set before the model is built, so a launchedBefore row's model is made with the flag
        // already on.
        UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), row.launchedBefore);
        WorkViewModel model(services);
        ModelPort modelPort(model);
        // Dereferenced at once, so the model must offer a prompt file path. bytesOf uses it for
        // every expected instruction.
        const QString guide = *model.promptFilePath();
        qint64 clock = 0;
        world.clock = &clock;
        // The gate is built from the port, so restartShell can reach it only through this pointer.
        // The pointer is filled just after construction, and restartShell must not run before
        // then.
        ClaudeGate* gatePointer = nullptr;
        ClaudeGateTerminal port = world.port();
        // Unlike World's own callback, this one brings the shell back: a fresh foreground, then
        // shellStarted. That is how act on an ended shell continues a row.
        port.restartShell = [&] {
            ++world.shellRestarts;
            world.shellRunning = true;
            world.fg = ForegroundReader{kShell, false, 0, 0, 0, 0, 0, std::nullopt};
            gatePointer->shellStarted();
        };
        // Counts the same way World's own callback does.
        port.focusTerminal = [&] { ++world.focusMoves; };
        ClaudeGate gate(&modelPort, port);
        gatePointer = &gate;
        // The gate reads the same variable the World and the steps move.
        gate.setClock([&] { return clock; });
        // Told once before any step, as when the panel's shell starts.
        gate.shellStarted();
        // The cells of the table the gate's looks went by.
        QList<ClaudeGate::Decision> went;
        // Keeps each distinct decision in the order first seen. It runs after every look and again
        // after every step, so a decision reached outside poll is caught too.
        auto noteDecision = [&] {
            const auto decision = gate.lastDecision();
            if (decision && !went.contains(*decision))
                went << *decision;
        };

        for (const Step& s : row.steps) {
            switch (s.op) {
            // The counts of the person's bytes survive a return to the prompt; only the other
            // counters, the leader and the screen start over.
            case Step::shellAtPrompt:
                world.fg = ForegroundReader{kShell, false, 0, world.fg.personBytes, world.fg.personBytesElsewhere,
                                            world.fg.personBytesToShell, world.fg.personAtShellSinceCommand, std::nullopt};
                world.screen = {};
                world.drawn();
                break;
            case Step::claudeComes:
                // Added only if absent, so after claudeStops the same process, with its first
                // startTime, comes back, as fg brings it.
                if (!world.processes.count(kClaude))
                    world.addProcess(kClaude, "claude", kClaudeProgram);
                world.processes[kClaude].stopped = false;
                // claudeGroup rather than kClaude, so after launcherComes claude returns in its
                // launcher's group.
                world.fg.processGroup = world.claudeGroup;
                // Raw mode: the foreground no longer reads a line at a time.
                world.fg.lineMode = false;
                world.screen = {};
                world.drawn();
                break;
            case Step::claudeReady:
                world.screen = readyBox();
                world.drawn();
                break;
            case Step::claudeAsks:
                // The question from n over a screen with nothing in its box.
                world.screen = ClaudeScreen{ClaudeScreen::Kind::question, static_cast<Question>(s.n), {}, false};
                world.drawn();
                break;
            case Step::claudeBox:
                // Four bytes of the person's and a key now, with their text in the box: unlike
                // claudeLeavesText, the person typed it.
                world.fg.personBytes += 4;
                world.lastPersonKey = clock;
                world.screen = ClaudeScreen{ClaudeScreen::Kind::inputPrompt, Question::none, "half", false};
                world.drawn();
                break;
            case Step::claudeLeavesText:
                // Text in the box while no person bytes or key are counted.
                world.screen = ClaudeScreen{ClaudeScreen::Kind::inputPrompt, Question::none, "Once fixed, resend your message", false};
                world.drawn();
                break;
            case Step::claudeWorks:
                world.screen = readyBox();
                // The working status over an otherwise ready, empty box, drawn now.
                world.screen.working = true;
                world.drawn();
                break;
            case Step::personKey:
                // One byte and a key time, with the screen left as it was and nothing drawn.
                world.fg.personBytes += 1;
                world.lastPersonKey = clock;
                break;
            case Step::launcherComes:
                // The launcher comes first as its own group's leader, then claude as its child in
                // the launcher's group. The foreground leader is therefore the launcher, and
                // claude shows only in session().
                world.addProcess(kLauncher, "caffeinate");
                world.addProcess(kClaude, "claude", kClaudeProgram, kLauncher);
                world.claudeGroup = kLauncher;
                world.fg.processGroup = kLauncher;
                world.fg.lineMode = false;
                world.screen = {};
                world.drawn();
                break;
            case Step::claudeBusy:
                world.screen = {};
                world.drawn();
                break;
            case Step::claudeReads:
                // What was waiting is read: no unread bytes, the screen cleared and drawn.
                world.fg.unreadInput = 0;
                world.screen = {};
                world.drawn();
                break;
            case Step::otherBackground:
                // A second job in the session that never comes to the front, beside a stopped
                // claude.
                world.addProcess(kOther, "sleep");
                break;
            case Step::claudeExits:
                // Both claude and any launcher go, and the gate is told through readerGone as well
                // as by what it sees. The shell is back in front with no unread bytes.
                world.processes.erase(kClaude);
                world.processes.erase(kLauncher);
                gate.readerGone(kClaude);
                world.fg.processGroup = kShell;
                world.fg.unreadInput = 0;
                world.screen = {};
                world.drawn();
                break;
            case Step::claudeStops:
                // The stopped flag is kept in the map, so session() still lists claude while the
                // shell is in front.
                world.processes[kClaude].stopped = true;
                world.fg.processGroup = kShell;
                world.screen = {};
                world.drawn();
                break;
            case Step::personTypes:
                // Every byte counts in personBytes and personBytesElsewhere. Only while the shell
                // is in front does it also count toward the shell, and the first such byte since
                // the last command stamps personAtShellSinceCommand: a command, then bytes at 2000
                // and 2400, leave it at 2000.
                world.fg.personBytes += static_cast<std::uint64_t>(s.n);
                world.fg.personBytesElsewhere += static_cast<std::uint64_t>(s.n);
                if (world.fg.processGroup == kShell) {
                    world.fg.personBytesToShell += static_cast<std::uint64_t>(s.n);
                    if (world.fg.personAtShellSinceCommand == 0)
                        world.fg.personAtShellSinceCommand = static_cast<std::uint64_t>(clock);
                }
                // Each personTypes step also counts as the person's last key.
                world.lastPersonKey = clock;
                break;
            case Step::shellSilent:
                // The shell has not answered the person's bytes. shellAnswers reverses this and
                // draws.
                world.fg.personBytesAnswered = false;
                break;
            case Step::shellAnswers:
                world.fg.personBytesAnswered = true;
                world.drawn();
                break;
            case Step::textCut:
                // Each cut counts one more discard in the reader.
                ++world.fg.readerDiscards;
                break;
            case Step::otherComes:
                // The person's program comes to the front raw with its screen cleared, but nothing
                // is drawn, so quietMs runs on from the last output. impostorComes does the same
                // and draws.
                world.addProcess(kOther, "python3");
                world.fg.processGroup = kOther;
                world.fg.lineMode = false;
                world.screen = {};
                break;
            case Step::otherLeaves:
                // The program ends and the shell is in front again. Nothing is drawn, so the
                // screen stays as it was.
                world.processes.erase(kOther);
                world.fg.processGroup = kShell;
                break;
            case Step::unread:
                // Sets, rather than adds to, the count of bytes waiting, for instance 30.
                world.fg.unreadInput = static_cast<std::size_t>(s.n);
                break;
            case Step::shellEnds:
                // Only the flag changes; fg stays as it was for when restartShell runs.
                world.shellRunning = false;
                break;
            case Step::startWork:
                // Both go through the model, which reaches the gate through the ModelPort, rather
                // than through the gate directly.
                model.startWork();
                break;
            case Step::verdict:
                model.sendPrompt(s.text, s.n);
                break;
            case Step::looks:
                // Each look first moves the clock by the poll interval, so looks(n) covers n times
                // 50 ms and the first look already sees 50 ms pass.
                for (int i = 0; i < s.n; ++i) {
                    clock += ClaudeGate::pollIntervalMs;
                    gate.poll();
                    noteDecision();
                }
                break;
            case Step::wait:
                // Time passes with no poll, so the next look sees the whole span at once.
                clock += s.n;
                break;
            case Step::act:
                // The notice's button.
                gate.act();
                break;
            case Step::shellAsks:
                // What the model asks for half a second after the shell starts.
                gate.startClaudeWhenReady();
                break;
            case Step::impostorComes:
                world.addProcess(kOther, "python3");
                world.fg.processGroup = kOther;
                world.fg.lineMode = false;
                world.screen = {};
                world.drawn();
                break;
            case Step::folderGone:
                // From now on claudeFolder answers nullopt.
                modelPort.folder.reset();
                break;
            case Step::shellGoes:
                // n 0 is the project folder, n 1 its Sources folder, and anything else the home
                // folder. The shell's prompt is drawn again.
                world.shellFolder = s.n == 0   ? projectFolder()
                                    : s.n == 1 ? projectFolder() + "/Sources"
                                               : QDir::homePath().toStdString();
                world.drawn();
                break;
            }
            // What the gate asked for on a turn of its own (a search's answer).
            QCoreApplication::processEvents();
            // Queued work from the processing above can leave a decision of its own.
            noteDecision();
        }
        // Only whether the cell came up is checked, not where in the sequence or how often.
        EXPECT_TRUE(went.contains(row.via)) << "the sequence never went by its cell of the table";

        // The text each Typed row stands for, built as bytesOf pastes it.
        QList<QByteArray> expected;
        for (const Typed& t : row.typed)
            expected << bytesOf(t, guide);
        QList<QByteArray> texts;
        // Lone carriage returns are left out here and checked on their own below.
        for (const QByteArray& bytes : world.typed) {
            if (bytes != "\r")
                texts << bytes;
        }
        EXPECT_EQ(texts, expected);
        QStringList commands;
        for (const QByteArray& command : world.commands)
            commands << commandName(command);
        // Both the names and the order of the commands must match the row.
        EXPECT_EQ(commands, row.commands);
        // On a mismatch, the gate's notice words are printed with the failure.
        EXPECT_EQ(gate.state(), row.state) << gate.noticeText().toStdString();
        // The number of inputs the gate still holds at the end.
        EXPECT_EQ(gate.heldCount(), row.held);
        if (!row.notice.isEmpty()) {
            EXPECT_EQ(gate.noticeText(), row.notice);
        }
        // Nothing waits: no looks on a clock (claude idle at its box costs nothing).
        if (row.state == State::idle && row.notice.isEmpty()) {
            // An idle gate with no notice left must have stopped its looks.
            EXPECT_FALSE(gate.isWatching());
        }
        // Every byte for claude went to the panel's claude; a carriage return
        // only ever after its text, and the last text's once all is done.
        for (const pid_t group : world.typedFor)
            EXPECT_EQ(group, world.claudeGroup);
        // Only claude was ever watched as claude.
        for (const pid_t guarded : world.guarded)
            EXPECT_EQ(guarded, kClaude);
        // No carriage return may come first or straight after another one.
        for (qsizetype i = 0; i < world.typed.size(); ++i) {
            if (world.typed[i] == "\r") {
                EXPECT_TRUE(i > 0 && world.typed[i - 1] != "\r") << "a return of no text at " << i;
            }
        }
        // An idle row whose gate typed anything ends on a carriage return, so the last text was
        // sent.
        if (!world.typed.isEmpty() && row.state == State::idle) {
            EXPECT_EQ(world.typed.last(), QByteArrayLiteral("\r"));
        }
        // Work counts as started only once its instruction was typed.
        const bool workStarted = std::any_of(row.typed.begin(), row.typed.end(),
                                             [](const Typed& t) { return t.form == Typed::startOfWork; });
        // The flag turns on only where the instruction alone was typed, or where the row set it
        // before the model was built.
        EXPECT_EQ(model.hasLaunchedBefore(), workStarted || row.launchedBefore);
        // Reset so the next row, and the next test, start with it off.
        UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    }
}

TEST(ClaudeGateBytes, WhatClaudesBoxGets)
{
    // One call of bytesForClaude: the text, whether claude takes a paste, and the exact bytes.
    struct Row {
        const char* name;
        QString text;
        bool paste;
        QByteArray expected;
    };
    // From these rows: ESC is dropped, so an end marker inside the text loses its ESC and stays
    // plain text. Line breaks, tabs, carriage returns and blanks are kept, while the other C0
    // controls, DEL and C1 controls such as U+009B and U+0085 are dropped. Text left empty gives
    // no bytes, not even the paste markers, and with paste off nothing is wrapped.
    const Row rows[] = {
        {"pasted", QStringLiteral("approve"), true, "\x1b[200~approve\x1b[201~"},
        {"line breaks, blank lines and blanks kept", QStringLiteral("a\n\n b  \n"), true, "\x1b[200~a\n\n b  \n\x1b[201~"},
        {"an end of paste in the text cannot end it", QStringLiteral("x\x1b[201~\ry"), true,
         "\x1b[200~x[201~\ry\x1b[201~"},
        {"typed where claude takes no paste", QStringLiteral("a\nb"), false, "a\nb"},
        {"escapes out there too", QStringLiteral("\x1b[Aup"), false, "[Aup"},
        {"Korean and emoji as they are", QStringLiteral("한글 👩‍👩‍👧"), true, "\x1b[200~한글 👩‍👩‍👧\x1b[201~"},
        {"CR LF as written", QStringLiteral("a\r\nb"), true, "\x1b[200~a\r\nb\x1b[201~"},
        {"controls out, the interrupt and C1 among them", QStringLiteral("a\x03\x04\x1a\x1c\x7f\u009b\u0085\n b\tc"),
         true, "\x1b[200~a\n b\tc\x1b[201~"},
        {"nothing but controls types nothing", QStringLiteral("\x03\x1b"), true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row on its own: bytesForClaude is called without a gate.
        EXPECT_EQ(ClaudeGate::bytesForClaude(row.text, row.paste), row.expected);
    }
}

// A gate over a world of its own and the work model, on a clock stepped by hand.
struct Stage {
    // Members are built in their declared order, so the World, the model, the port and the clock
    // all exist before the gate is made.
    explicit Stage(WorkflowServices& services)
        : model(services)
    {
        // The clock pointer is set before world.port() and the gate are made.
        world.clock = &clock;
        gate = std::make_unique<ClaudeGate>(&modelPort, world.port());
        // The gate and the World read the same clock.
        gate->setClock([this] { return clock; });
    }
    // `n` looks of the gate's timer, 50 ms apart.
    void looks(int n)
    {
        // The same looks as in Sequences, but with no event processing and no decision noting.
        for (int i = 0; i < n; ++i) {
            clock += ClaudeGate::pollIntervalMs;
            gate->poll();
        }
    }
    World world;
    WorkViewModel model;
    ModelPort modelPort{model};
    qint64 clock = 0;
    // A unique_ptr, so a test can destroy the gate early and see the model let go of it.
    std::unique_ptr<ClaudeGate> gate;
};

TEST_F(ClaudeGateTest, TheNoticeTheButtonAndTheKeyboard)
{
    Stage stage(services);
    World& world = stage.world;
    WorkViewModel& model = stage.model;
    std::unique_ptr<ClaudeGate>& gate = stage.gate;
    auto looks = [&](int n) { stage.looks(n); };
    // A gate no one has asked for anything shows no notice and runs no looks.
    EXPECT_FALSE(gate->showsNotice());
    EXPECT_FALSE(gate->isWatching());

    // Collects the log lines checked after claude goes.
    LogCapture log;
    gate->startClaudeWhenReady();
    looks(4);
    // Four looks after the request, the start command is the only one typed.
    ASSERT_EQ(world.commands, QList<QByteArray>{WorkViewModel::claudeStartCommand()});
    world.addProcess(kClaude, "claude", kClaudeProgram);
    world.fg.processGroup = kClaude;
    // Claude in front with the trust question. Nothing is drawn, so lastOutput far in the past
    // makes the screen already still.
    world.screen = ClaudeScreen{ClaudeScreen::Kind::question, Question::folderTrust, {}, false};
    int notices = 0;
    // Connected only now, so it counts the changes from the question on.
    QObject::connect(gate.get(), &ClaudeGate::stateChanged, [&] { ++notices; });
    // One look sees the question: its words, and the keyboard sent to the terminal once.
    looks(1);
    EXPECT_EQ(gate->noticeText(), QStringLiteral("claude가 터미널에서 묻고 있어요. 터미널에서 답해 주세요."));
    EXPECT_EQ(world.focusMoves, 1) << "a question: the keyboard goes to the terminal";
    // Three more looks at the same question move the keyboard no further.
    looks(3);
    EXPECT_EQ(world.focusMoves, 1) << "once for the question";
    const int before = notices;
    // A press while the question is up: the input is held, the words change, and the keyboard is
    // sent to the terminal again.
    model.startWork();
    EXPECT_EQ(gate->noticeText(),
              QStringLiteral("claude가 터미널에서 묻고 있어요. 터미널에서 답하면 기다리던 내용을 보낼게요."));
    EXPECT_GT(notices, before) << "the panel is told the words changed";
    EXPECT_FALSE(gate->isWaiting());
    EXPECT_TRUE(gate->actionText().isEmpty());
    EXPECT_EQ(world.focusMoves, 2) << "a press held at a question: the keyboard goes back to the terminal";

    // The person says no: the notice, its button, and no new claude.
    world.processes.erase(kClaude);
    world.fg.processGroup = kShell;
    world.screen = {};
    looks(10);
    EXPECT_EQ(gate->state(), State::claudeEnded);
    EXPECT_EQ(gate->actionText(), QStringLiteral("다시 시도"));
    // No second start command while claude ended early.
    EXPECT_EQ(world.commands.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[ClaudeGate] - claude started: process 200")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ClaudeGate] - claude is gone")));

    // Bytes of the person's elsewhere, so after the retry the line is not known to be empty and
    // the person is asked first.
    world.fg.personBytesElsewhere = 5;
    gate->act();
    looks(5);
    EXPECT_EQ(gate->state(), State::lineNotEmpty);
    EXPECT_EQ(gate->actionText(), QStringLiteral("claude 시작"));
    // The person answers the line is empty: the second start command is typed within four looks.
    gate->act();
    looks(4);
    EXPECT_EQ(world.commands.size(), 2);
    EXPECT_TRUE(gate->isWaiting());
    EXPECT_EQ(gate->noticeText(), QStringLiteral("claude가 준비되는 대로 보낼게요."));
    // The model is told to show the instruction as planned for the new claude.
    EXPECT_TRUE(model.forceShowAsPlanned()) << "a new claude gets the instruction";

    // With the shell gone, one look finds it ended and offers a restart.
    world.shellRunning = false;
    looks(1);
    EXPECT_EQ(gate->state(), State::shellEnded);
    EXPECT_EQ(gate->actionText(), QStringLiteral("터미널 다시 시작"));
    // The Stage uses World's own restartShell, which only counts, so the shell stays down after
    // this.
    gate->act();
    EXPECT_EQ(world.shellRestarts, 1);

    // Across all of this, nothing reached claude.
    EXPECT_TRUE(world.typed.isEmpty());

    // The panel goes: the model is let go of.
    gate.reset();
    EXPECT_EQ(model.claudeGate(), nullptr);
}

// A text begins only once the person's keys have been still for a moment:
// none of theirs lands inside it.
TEST_F(ClaudeGateTest, ThePersonsKeysComeFirst)
{
    Stage stage(services);
    World& world = stage.world;
    const qint64& clock = stage.clock;
    ClaudeGate& gate = *stage.gate;
    auto looks = [&](int n) { stage.looks(n); };
    // The start request, then four looks, after which exactly one command has been typed.
    gate.startClaudeWhenReady();
    looks(4);
    ASSERT_EQ(world.commands.size(), 1);
    world.addProcess(kClaude, "claude", kClaudeProgram);
    world.fg.processGroup = kClaude;
    // An empty box drawn now, then ten looks, long enough for it to be still.
    world.screen = readyBox();
    world.drawn();
    looks(10);
    // A key of the person's, then the press: held while the keys go on.
    for (int key = 0; key < 6; ++key) {
        world.fg.personBytes += 1;
        world.lastPersonKey = clock;
        if (key == 0)
            stage.model.sendPrompt(QStringLiteral("approve"), 1);
        looks(2);
        EXPECT_TRUE(world.typed.isEmpty()) << "typed " << (clock - *world.lastPersonKey) << " ms after a key";
    }
    // Still waiting, with the text held.
    EXPECT_EQ(gate.state(), State::waiting);
    // One look past personStillBeforeTypingMs counted from the last key, after which the text is
    // typed exactly once.
    looks(ClaudeGate::personStillBeforeTypingMs / ClaudeGate::pollIntervalMs + 1);
    ASSERT_EQ(world.typed.size(), 1);
    // It came no sooner than personStillBeforeTypingMs after the person's last key.
    EXPECT_GE(clock - *world.lastPersonKey, ClaudeGate::personStillBeforeTypingMs);
}

// The notice's words follow time and what claude shows, and the panel is
// told each time they change, also where the state stays the same.
TEST_F(ClaudeGateTest, TheWordsFollowTime)
{
    // Built by hand with no Stage, and connected before any look, so every change of words is
    // recorded.
    World world;
    WorkViewModel model(services);
    qint64 clock = 0;
    world.clock = &clock;
    ModelPort modelPort(model);
    ClaudeGate gate(&modelPort, world.port());
    gate.setClock([&] { return clock; });
    QStringList told;
    // The words at each stateChanged, in order.
    QObject::connect(&gate, &ClaudeGate::stateChanged, [&] { told << gate.noticeText(); });
    // Looks for `ms`, claude drawing all the while when `drawing`.
    auto looksFor = [&](qint64 ms, bool drawing) {
        // Looks until at least ms have passed, 50 ms each. With drawing on, drawn() before each
        // poll keeps quietMs at zero, so the box is never still.
        for (qint64 at = 0; at < ms; at += ClaudeGate::pollIntervalMs) {
            clock += ClaudeGate::pollIntervalMs;
            if (drawing)
                world.drawn();
            gate.poll();
        }
    };
    const QString soon = QStringLiteral("claude가 준비되는 대로 보낼게요.");
    const QString slow = QStringLiteral("claude가 아직 준비되지 않았어요. 터미널을 확인해 주세요. 준비되면 바로 보낼게요.");
    const QString unsure =
        QStringLiteral("claude가 준비됐는지 알 수 없어요. 터미널을 확인해 주세요. 입력창이 보이면 바로 보낼게요.");

    // 200 ms is four looks, after which the start command has been typed.
    gate.startClaudeWhenReady();
    looksFor(200, false);
    ASSERT_EQ(world.commands.size(), 1);
    world.addProcess(kClaude, "claude", kClaudeProgram);
    world.fg.processGroup = kClaude;
    world.screen = readyBox();
    world.drawn();
    // The box is drawn and the press comes, but the drawing on each look keeps it from ever being
    // still.
    model.startWork();
    // The clock stands at slowAfterMs minus 300, counting the 200 ms before, and the early words
    // still show.
    looksFor(ClaudeGate::slowAfterMs - 500, true);
    EXPECT_EQ(gate.noticeText(), soon);
    // By slowAfterMs plus 700 the slow words show, with the state still waiting.
    looksFor(1000, true);
    EXPECT_EQ(gate.state(), State::waiting);
    EXPECT_EQ(gate.noticeText(), slow) << "the 20 s words at 20 s";
    // Told once for the slow words, not once per look.
    EXPECT_EQ(told.count(slow), 1);

    // A screen of claude's that is none known and keeps changing: after 5 s,
    // said so plainly.
    world.screen = {};
    looksFor(ClaudeGate::unsureAfterMs - 500, true);
    EXPECT_NE(gate.noticeText(), unsure);
    // A second later the gate is unsure, says so, counts as not waiting, and its last change told
    // was these words.
    looksFor(1000, true);
    EXPECT_EQ(gate.state(), State::unsure);
    EXPECT_EQ(gate.noticeText(), unsure);
    EXPECT_FALSE(gate.isWaiting());
    EXPECT_EQ(told.last(), unsure);
    // Known again: the box, then typed.
    world.screen = readyBox();
    world.drawn();
    looksFor(1000, false);
    EXPECT_EQ(world.typed.size(), 1);
    // Not drawn in the box (claude reads it all the same): its return after a while.
    looksFor(ClaudeGate::returnAnywayMs, false);
    EXPECT_EQ(world.typed.size(), 2) << "the text, then its carriage return";
}

} // namespace
} // namespace orva::test
