#include "workflow/ClaudeGate.h"

#include "platform/Log.h"
#include "terminal/ClaudeProgram.h"
#include "terminal/core/Paste.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace orva {

namespace {

void gateLog(const QString& text)
{
    logLine(QStringLiteral("[ClaudeGate] - ") + text);
}

using Phase = ClaudeGate::Phase;
using Sight = ClaudeGate::Sight;
using Action = ClaudeGate::Action;
using State = ClaudeGate::State;
using Waiting = ClaudeGate::Waiting;

// What a cell of the table has the gate do, and the State it says with `say`.
struct Act {
    Action action;
    State state = State::idle;
};

constexpr Act say(State state)
{
    return {Action::say, state};
}
constexpr Act kQuiet{Action::quiet};
constexpr Act kWait = say(State::waiting);
constexpr Act kSayQuestion = say(State::question);
constexpr Act kSayWorking = say(State::working);
constexpr Act kSayBoxNotEmpty = say(State::boxNotEmpty);
constexpr Act kSayOtherProgram = say(State::otherProgram);
constexpr Act kSayClaudeEnded = say(State::claudeEnded);
constexpr Act kSayNotStarted = say(State::notStarted);
constexpr Act kTypeHeld{Action::typeHeld};
constexpr Act kStartClaude{Action::startClaude};
constexpr Act kAskLine{Action::askLine};
constexpr Act kBringBack{Action::bringBack};
constexpr Act kAwaitFg{Action::awaitFg};
constexpr Act kUnsureOrWait{Action::unsureOrWait};

struct Rule {
    Phase phase;
    Sight sight;
    Act inputsHeld;
    Act startWanted;
    Act nothingWaits;
};

// The gate's machine: for each phase of the panel's claude and each thing a
// look can find in it, what the gate does while inputs are held, while only
// a start of claude is asked for, and while nothing waits. With nothing held
// only what needs the person is said (a question, a claude that ended or
// never came); the rest waits quietly.
constexpr Rule kRules[] = {
    // phase              sight                         inputs held       a start wanted    nothing waits
    // claude runs: the first held input goes into its ready box; what keeps it out is said.
    {Phase::running,      Sight::boxReady,              kTypeHeld,        kQuiet,           kQuiet},
    {Phase::running,      Sight::question,              kSayQuestion,     kSayQuestion,     kSayQuestion},
    {Phase::running,      Sight::working,               kSayWorking,      kQuiet,           kQuiet},
    {Phase::running,      Sight::boxHoldsText,          kSayBoxNotEmpty,  kQuiet,           kQuiet},
    {Phase::running,      Sight::unknownScreen,         kUnsureOrWait,    kQuiet,           kQuiet},
    {Phase::running,      Sight::boxNotReady,           kWait,            kQuiet,           kQuiet},
    {Phase::running,      Sight::claudeStoppedAtPrompt, kBringBack,       kQuiet,           kQuiet},
    {Phase::running,      Sight::claudeAside,           kAwaitFg,         kQuiet,           kQuiet},
    // The command typed, its claude not yet found: waited for.
    {Phase::commandTyped, Sight::otherProgram,          kWait,            kQuiet,           kQuiet},
    {Phase::commandTyped, Sight::shellBusy,             kWait,            kQuiet,           kQuiet},
    {Phase::commandTyped, Sight::lineNotEmpty,          kWait,            kQuiet,           kQuiet},
    {Phase::commandTyped, Sight::shellReady,            kWait,            kQuiet,           kQuiet},
    {Phase::followingJob, Sight::otherProgram,          kWait,            kQuiet,           kQuiet},
    {Phase::followingJob, Sight::shellBusy,             kWait,            kQuiet,           kQuiet},
    {Phase::followingJob, Sight::lineNotEmpty,          kWait,            kQuiet,           kQuiet},
    {Phase::followingJob, Sight::shellReady,            kWait,            kQuiet,           kQuiet},
    // No claude: started at the shell's prompt, in the project folder, on an empty line.
    {Phase::none,         Sight::otherProgram,          kSayOtherProgram, kQuiet,           kQuiet},
    {Phase::none,         Sight::shellBusy,             kWait,            kQuiet,           kQuiet},
    {Phase::none,         Sight::lineNotEmpty,          kAskLine,         kAskLine,         kQuiet},
    {Phase::none,         Sight::shellReady,            kStartClaude,     kStartClaude,     kQuiet},
    // The claude started here ended before its box: not started again until the person says so.
    {Phase::endedEarly,   Sight::otherProgram,          kSayOtherProgram, kSayClaudeEnded,  kSayClaudeEnded},
    {Phase::endedEarly,   Sight::shellBusy,             kSayClaudeEnded,  kSayClaudeEnded,  kSayClaudeEnded},
    {Phase::endedEarly,   Sight::lineNotEmpty,          kSayClaudeEnded,  kAskLine,         kSayClaudeEnded},
    {Phase::endedEarly,   Sight::shellReady,            kSayClaudeEnded,  kStartClaude,     kSayClaudeEnded},
    // The command brought no claude up: the same.
    {Phase::notStarted,   Sight::otherProgram,          kSayOtherProgram, kSayOtherProgram, kSayOtherProgram},
    {Phase::notStarted,   Sight::shellBusy,             kSayNotStarted,   kSayNotStarted,   kSayNotStarted},
    {Phase::notStarted,   Sight::lineNotEmpty,          kSayNotStarted,   kAskLine,         kSayNotStarted},
    {Phase::notStarted,   Sight::shellReady,            kSayNotStarted,   kStartClaude,     kSayNotStarted},
};

// The sights a phase can bring: those of the panel's claude while it runs
// (it is known by its process then, and only then), the others otherwise.
constexpr bool canSee(Phase phase, Sight sight)
{
    bool ofClaude = false;
    switch (sight) {
    case Sight::boxReady:
    case Sight::question:
    case Sight::working:
    case Sight::boxHoldsText:
    case Sight::unknownScreen:
    case Sight::boxNotReady:
    case Sight::claudeStoppedAtPrompt:
    case Sight::claudeAside:
        ofClaude = true;
        break;
    case Sight::otherProgram:
    case Sight::shellBusy:
    case Sight::lineNotEmpty:
    case Sight::shellReady:
        break;
    }
    return ofClaude == (phase == Phase::running);
}

// Every phase and sight that can come together has one row, and no other has any.
constexpr bool tableIsWhole()
{
    // The last of each enum.
    constexpr Phase lastPhase = Phase::notStarted;
    constexpr Sight lastSight = Sight::shellReady;
    for (int p = 0; p <= static_cast<int>(lastPhase); ++p) {
        for (int v = 0; v <= static_cast<int>(lastSight); ++v) {
            int rows = 0;
            for (const Rule& rule : kRules)
                rows += rule.phase == static_cast<Phase>(p) && rule.sight == static_cast<Sight>(v) ? 1 : 0;
            if (rows != (canSee(static_cast<Phase>(p), static_cast<Sight>(v)) ? 1 : 0))
                return false;
        }
    }
    return true;
}
static_assert(tableIsWhole(), "the gate's table needs one row for each phase and each sight it can bring");

Act ruleFor(Phase phase, Sight sight, Waiting waiting)
{
    for (const Rule& rule : kRules) {
        if (rule.phase != phase || rule.sight != sight)
            continue;
        switch (waiting) {
        case Waiting::inputs:
            return rule.inputsHeld;
        case Waiting::start:
            return rule.startWanted;
        case Waiting::nothing:
            return rule.nothingWaits;
        }
    }
    return kQuiet;
}

} // namespace

ClaudeGate::ClaudeGate(ClaudeGateModel* model, ClaudeGateTerminal terminal, QObject* parent)
    : QObject(parent)
    , model_(model)
    , terminal_(std::move(terminal))
{
    if (auto* object = dynamic_cast<QObject*>(model)) {
        modelObject_ = object;
        modelIsObject_ = true;
    }
    if (!terminal_.process)
        terminal_.process = [](pid_t pid) { return processInfo(pid); };
    if (!terminal_.session)
        terminal_.session = [](pid_t session) { return processesOfSession(session); };
    if (!terminal_.isClaude)
        terminal_.isClaude = [](const ProcessInfo& process) { return isClaudeProgram(process); };
    if (!terminal_.processClock)
        terminal_.processClock = [] { return processClockNow(); };
    elapsed_.start();
    timer_.setInterval(pollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ClaudeGate::poll);
    settled_.setSingleShot(true);
    settled_.setInterval(quietBeforeTypingMs + pollIntervalMs);
    connect(&settled_, &QTimer::timeout, this, &ClaudeGate::poll);
    connect(this, &ClaudeGate::heldChanged, this, &ClaudeGate::publish);
    if (model_)
        model_->setClaudeGate(this);
}

ClaudeGate::~ClaudeGate()
{
    if (ClaudeGateModel* m = model())
        m->clearClaudeGate(this);
}

ClaudeGateModel* ClaudeGate::model() const
{
    return modelIsObject_ && !modelObject_ ? nullptr : model_;
}

qint64 ClaudeGate::now() const
{
    return clock_ ? clock_() : elapsed_.elapsed();
}

void ClaudeGate::setState(State state)
{
    // A question: the person answers it in the terminal.
    if (state == State::question && !notice_.keyboardMoved) {
        notice_.keyboardMoved = true;
        if (terminal_.focusTerminal)
            terminal_.focusTerminal();
    }
    if (state != State::question)
        notice_.keyboardMoved = false;
    notice_.state = state;
    publish();
}

void ClaudeGate::publish()
{
    const QString text = noticeText();
    const QString action = actionText();
    const bool waiting = isWaiting();
    if (text == notice_.publishedText && action == notice_.publishedAction && waiting == notice_.publishedWaiting)
        return;
    notice_.publishedText = text;
    notice_.publishedAction = action;
    notice_.publishedWaiting = waiting;
    emit stateChanged();
}

bool ClaudeGate::needsLooks() const
{
    // Something waits on what the terminal shows next. A notice that waits on
    // the person (a line to clear) needs no looks: the person's press brings one.
    const bool startWanted = inputs_.wantStart && notice_.state != State::lineNotEmpty
                             && notice_.state != State::noFolder && notice_.state != State::outsideFolder;
    // The words that a press was sent already go away on their own.
    const bool sentWords = notice_.alreadySentAt != 0 && now() - notice_.alreadySentAt < alreadySentShowMs;
    const bool claudeAwaited = claude_.phase == Phase::commandTyped || claude_.phase == Phase::followingJob;
    return !inputs_.held.isEmpty() || inputs_.delivery || startWanted || claudeAwaited || sentWords;
}

void ClaudeGate::updateWatching()
{
    if (needsLooks()) {
        settled_.stop();
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void ClaudeGate::outputArrived()
{
    // Looked at every 50 ms already, or a look once the output has rested.
    if (!timer_.isActive())
        settled_.start();
}

QString ClaudeGate::noticeText() const
{
    const bool held = !inputs_.held.isEmpty();
    const bool sentLately = notice_.alreadySentAt != 0 && now() - notice_.alreadySentAt < alreadySentShowMs;
    if (sentLately && (notice_.state == State::idle || notice_.state == State::waiting || notice_.state == State::working))
        return QStringLiteral("같은 내용을 이미 보냈어요. claude가 답할 때까지 기다려 주세요.");
    switch (notice_.state) {
    case State::idle:
        return {};
    case State::waiting:
        if (claude_.process && now() - notice_.waitingSince >= slowAfterMs)
            return QStringLiteral("claude가 아직 준비되지 않았어요. 터미널을 확인해 주세요. 준비되면 바로 보낼게요.");
        return QStringLiteral("claude가 준비되는 대로 보낼게요.");
    case State::question:
        return held ? QStringLiteral("claude가 터미널에서 묻고 있어요. 터미널에서 답하면 기다리던 내용을 보낼게요.")
                    : QStringLiteral("claude가 터미널에서 묻고 있어요. 터미널에서 답해 주세요.");
    case State::boxNotEmpty:
        if (notice_.boxTextIsClaudes)
            return QStringLiteral("claude 입력창에 claude가 남긴 글이 있어요. 터미널에서 /clear를 입력해 지우면 이어서 보낼게요.");
        return QStringLiteral("claude 입력창에 보내지 않은 글이 있어요. 그 글을 보내거나 지우면 이어서 보낼게요.");
    case State::otherProgram:
        return QStringLiteral("터미널에서 다른 프로그램(%1)이 실행 중이에요. 그 프로그램을 마치면 claude를 시작해서 보낼게요.")
            .arg(notice_.otherProgram);
    case State::suspended:
        return QStringLiteral("claude가 멈춰 있어요. 터미널에서 fg를 입력해 다시 불러오면 이어서 보낼게요.");
    case State::lineNotEmpty:
        return QStringLiteral("터미널 입력줄에 입력하던 내용이 있을 수 있어요. 입력줄을 비운 뒤 'claude 시작'을 눌러 주세요.");
    case State::claudeEnded:
        return held ? QStringLiteral("claude가 종료되어 보내지 못했어요. 터미널을 확인한 뒤 '다시 시도'를 눌러 주세요.")
                    : QStringLiteral("claude가 종료되었어요. 터미널을 확인한 뒤 '다시 시도'를 눌러 주세요.");
    case State::notStarted:
        return QStringLiteral("claude가 시작되지 않았어요. 터미널을 확인한 뒤 '다시 시도'를 눌러 주세요.");
    case State::shellEnded:
        return QStringLiteral("터미널의 셸이 종료되었어요. 다시 시작하면 claude를 시작해서 보낼게요.");
    case State::unsure:
        return QStringLiteral("claude가 준비됐는지 알 수 없어요. 터미널을 확인해 주세요. 입력창이 보이면 바로 보낼게요.");
    case State::working:
        return QStringLiteral("claude가 작업 중이에요. 작업이 끝나면 이어서 보낼게요.");
    case State::noFolder:
        return held ? QStringLiteral("작업 디렉토리를 선택하면 그 안에서 claude를 시작해서 보낼게요.")
                    : QStringLiteral("작업 디렉토리를 선택하면 그 안에서 claude를 시작할게요.");
    case State::outsideFolder:
        return QStringLiteral("터미널이 작업 디렉토리 밖에 있어요. cd로 작업 디렉토리에 돌아가면 claude를 시작할게요.");
    }
    return {};
}

QString ClaudeGate::actionText() const
{
    switch (notice_.state) {
    case State::claudeEnded:
    case State::notStarted:
        return QStringLiteral("다시 시도");
    case State::lineNotEmpty:
        return QStringLiteral("claude 시작");
    case State::shellEnded:
        return QStringLiteral("터미널 다시 시작");
    default:
        return {};
    }
}

QByteArray ClaudeGate::bytesForClaude(const QString& text, bool bracketedPaste)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes = pasteBytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                         bracketedPaste, PasteLineBreaks::asWritten);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ClaudeGate::submit(const ClaudeInput& input)
{
    // The same press again while the first still waits.
    if (inputs_.held.contains(input))
        return;
    const TerminalLook look = terminal_.look();
    noteAnswer(look);
    // ... or is on its way, or was read and claude has not answered it yet:
    // not a second message.
    if ((inputs_.delivery && inputs_.delivery->input == input) || (inputs_.sent && inputs_.sent->input == input)) {
        gateLog(QStringLiteral("the same press again before claude answered the first: not sent again"));
        notice_.alreadySentAt = now();
        updateWatching();
        publish();
        return;
    }
    if (inputs_.held.isEmpty() && !inputs_.delivery) {
        if (boxReady(look)) {
            deliver(look, input);
            updateWatching();
            return;
        }
        notice_.waitingSince = now();
    }
    hold(input);
    poll();
}

void ClaudeGate::hold(const ClaudeInput& input)
{
    gateLog(QStringLiteral("claude's input box is not ready: held until it is"));
    inputs_.held.append(input);
    // At a question, the keyboard goes (back) to the terminal for it.
    notice_.keyboardMoved = false;
    emit heldChanged();
    updateWatching();
}

void ClaudeGate::startClaudeWhenReady()
{
    if (claude_.here())
        return;
    inputs_.wantStart = true;
    updateWatching();
    poll();
}

void ClaudeGate::shellStarted()
{
    forgetClaude(Phase::none);
    inputs_.delivery.reset();
    line_ = ShellLine{};
    if (notice_.state == State::shellEnded)
        setState(inputs_.held.isEmpty() ? State::idle : State::waiting);
    updateWatching();
}

void ClaudeGate::forgetClaude(Phase after)
{
    const bool startedBefore = claude_.startedBefore;
    claude_ = Claude{};
    // What the claude before read needs no answer from the next one.
    inputs_.sent.reset();
    claude_.startedBefore = startedBefore;
    claude_.phase = after;
}

void ClaudeGate::readerGone(pid_t reader)
{
    if (!claude_.process || claude_.process->pid != reader)
        return;
    gateLog(claude_.reachedBox ? QStringLiteral("claude ended") : QStringLiteral("claude ended before its input box was drawn"));
    forgetClaude(claude_.reachedBox ? Phase::none : Phase::endedEarly);
    poll();
}

void ClaudeGate::act()
{
    switch (notice_.state) {
    case State::claudeEnded:
    case State::notStarted:
        if (claude_.phase == Phase::endedEarly || claude_.phase == Phase::notStarted)
            claude_.phase = Phase::none;
        if (inputs_.held.isEmpty())
            inputs_.wantStart = true;
        break;
    case State::lineNotEmpty:
        // The person says the line is empty (what they typed to clear it
        // may still be on its way: it does not count against them).
        line_.personSaysEmpty = true;
        if (inputs_.held.isEmpty())
            inputs_.wantStart = true;
        break;
    case State::shellEnded:
        if (terminal_.restartShell)
            terminal_.restartShell();
        break;
    default:
        return;
    }
    setState(inputs_.held.isEmpty() ? State::idle : State::waiting);
    updateWatching();
    poll();
}

bool ClaudeGate::shellAtPrompt(const TerminalLook& look) const
{
    const auto& fg = look.foreground;
    // The shell has answered the person's last keys: a Ctrl+C it has not yet
    // handled takes the first key typed after it.
    return fg && fg->processGroup == look.shell && !fg->lineMode && fg->unreadInput == 0 && fg->personBytesAnswered
           && look.quietMs >= quietBeforeCommandMs && line_.promptLooks >= 3;
}

bool ClaudeGate::lineKnownEmpty(const TerminalLook& look) const
{
    if (line_.personSaysEmpty)
        return true;
    return look.foreground && look.foreground->personBytesElsewhere == line_.emptyMark && !line_.mayHoldClaudesText;
}

bool ClaudeGate::boxReady(const TerminalLook& look) const
{
    const auto& fg = look.foreground;
    return claude_.phase == Phase::running && claude_.process && fg
           && fg->processGroup == claude_.process->group && !fg->lineMode && fg->unreadInput == 0
           && look.screen.isReadyPrompt() && look.quietMs >= quietBeforeTypingMs
           && fg->personQuietMs >= personStillBeforeTypingMs;
}

void ClaudeGate::noteAnswer(const TerminalLook& look)
{
    if (!inputs_.sent)
        return;
    const auto& fg = look.foreground;
    const bool claudeInFront = claude_.process && fg && fg->processGroup == claude_.process->group;
    // No moment of claude's between taking a message and showing its work
    // reads as a ready box (the recordings say so for every version).
    const bool drawnSince = look.quietMs < now() - inputs_.sent->returnAt;
    if (claudeInFront && drawnSince && look.screen.isReadyPrompt())
        inputs_.sent.reset();
}

void ClaudeGate::trackBoxText(const TerminalLook& look)
{
    const auto& fg = look.foreground;
    const std::uint64_t personBytes = fg ? fg->personBytes : 0;
    if (look.screen.kind == ClaudeScreen::Kind::inputPrompt && look.screen.boxText != notice_.boxText) {
        notice_.boxText = look.screen.boxText;
        // Nothing of the person's reached the terminal since the look before
        // it came: claude drew it by itself.
        notice_.boxTextIsClaudes = !notice_.boxText.empty() && personBytes == notice_.personBytesLastLook;
    }
    notice_.personBytesLastLook = personBytes;
}

bool ClaudeGate::claudeIsOnlyJob(const TerminalLook& look) const
{
    if (!claude_.process)
        return false;
    for (const ProcessInfo& process : terminal_.session(look.shell)) {
        if (process.zombie || process.group == look.shell || process.group == claude_.process->group)
            continue;
        return false;
    }
    return true;
}

void ClaudeGate::startClaude(const TerminalLook& look)
{
    if (!terminal_.typeCommand)
        return;
    const bool again = claude_.startedBefore;
    gateLog(again ? QStringLiteral("Starting claude again in the shell") : QStringLiteral("Starting claude in the shell"));
    // The clocks are read before the command goes: the shell may start its
    // job before this thread runs again.
    const qint64 typedAt = now();
    const std::uint64_t typedAtClock = terminal_.processClock();
    terminal_.typeCommand(claudeStartCommand());
    forgetClaude(Phase::commandTyped);
    claude_.commandAt = typedAt;
    claude_.commandClock = typedAtClock;
    claude_.startedBefore = true;
    notice_.waitingSince = claude_.commandAt;
    // The command line goes as a whole; the line after it is empty.
    line_ = ShellLine{};
    line_.emptyMark = look.foreground ? look.foreground->personBytesElsewhere : 0;
    inputs_.wantStart = false;
    if (again) {
        if (ClaudeGateModel* m = model())
            m->claudeStartedAgain();
    }
}

void ClaudeGate::adopt(const ProcessInfo& process)
{
    claude_.phase = Phase::running;
    claude_.process = process;
    claude_.reachedBox = false;
    notice_.waitingSince = now();
    gateLog(QStringLiteral("claude started: process ") + QString::number(process.pid));
    if (terminal_.guardReader)
        terminal_.guardReader(process.pid, process.startTime);
}

void ClaudeGate::refuseJob(const QString& why)
{
    gateLog(why);
    forgetClaude(Phase::notStarted);
}

std::vector<ProcessInfo> ClaudeGate::jobProcesses(const TerminalLook& look) const
{
    std::vector<ProcessInfo> members;
    if (!claude_.job)
        return members;
    const std::vector<ProcessInfo> all = terminal_.session(look.shell);
    std::set<pid_t> inJob;
    for (const ProcessInfo& process : all) {
        if (process.group == claude_.job->group && !process.zombie)
            inJob.insert(process.pid);
    }
    // Children of the job's processes that a launcher put into groups of
    // their own: added until no more are found.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessInfo& process : all) {
            if (!process.zombie && !inJob.count(process.pid) && inJob.count(process.parent)) {
                inJob.insert(process.pid);
                grew = true;
            }
        }
    }
    for (const ProcessInfo& process : all) {
        if (inJob.count(process.pid))
            members.push_back(process);
    }
    return members;
}

std::optional<ProcessInfo> ClaudeGate::claudeOfJob(const std::vector<ProcessInfo>& members) const
{
    std::vector<ProcessInfo> claudes;
    for (const ProcessInfo& member : members) {
        // The session's list names no programs: each is read whole.
        const auto process = terminal_.process(member.pid);
        if (process && process->sameProcessAs(member) && !process->zombie && terminal_.isClaude(*process))
            claudes.push_back(*process);
    }
    // The outermost claude of the job; then, where it is a launcher of
    // claude's own (its node fallback), the other program it started. A
    // child that runs the same program as its parent is a copy of it (a
    // subshell of a script, a worker), not the one that reads the terminal.
    const auto program = [](const ProcessInfo& process) {
        return std::make_pair(process.executable, scriptArgument(process));
    };
    std::optional<ProcessInfo> chosen;
    for (const ProcessInfo& candidate : claudes) {
        const bool childOfClaude = std::any_of(claudes.begin(), claudes.end(),
                                               [&](const ProcessInfo& other) { return other.pid == candidate.parent; });
        if (!childOfClaude && (!chosen || candidate.startTime < chosen->startTime))
            chosen = candidate;
    }
    for (bool deeper = chosen.has_value(); deeper;) {
        deeper = false;
        for (const ProcessInfo& child : claudes) {
            if (child.parent == chosen->pid && program(child) != program(*chosen)) {
                chosen = child;
                deeper = true;
                break;
            }
        }
    }
    return chosen;
}

void ClaudeGate::awaitJob(const TerminalLook& look)
{
    const auto& fg = look.foreground;
    const bool jobInFront = fg && fg->processGroup > 0 && fg->processGroup != look.shell && fg->leader
                            && fg->leader->pid == fg->processGroup;
    if (!jobInFront) {
        // The shell has answered the command (its line drawn, or its
        // error and a new prompt: output since), sits at its prompt and
        // nothing has come for a moment: the command brought no claude up
        // (not found, or it ended at once).
        const bool answered = look.quietMs < now() - claude_.commandAt;
        const bool settled = answered && shellAtPrompt(look) && look.quietMs >= noClaudeAfterMs;
        if (settled || now() - claude_.commandAt >= appearDeadlineMs)
            refuseJob(QStringLiteral("claude did not come up after its command"));
        return;
    }
    const ProcessInfo& leader = *fg->leader;
    // The first of the person's keys the shell got after the command (the
    // emulator's answers to claude and its focus reports go to claude and do
    // not count), when the terminal knows it.
    const std::uint64_t personAt = fg->personAtShellSinceCommand;
    // The command's job: the shell's child, started once the command was
    // typed, and before any key of the person's reached the shell since.
    // Start times are coarse (a hundredth of a second on Linux): a job
    // that started in the same tick as the person's keys may be theirs.
    const bool afterCommand = leader.parent == look.shell && leader.startTime >= claude_.commandClock;
    const bool beforePerson = personAt == 0 || leader.startTime < personAt;
    if (!afterCommand || !beforePerson) {
        refuseJob(QStringLiteral("the program in front is not the job of the claude command: ")
                  + QString::fromStdString(leader.name));
        return;
    }
    claude_.phase = Phase::followingJob;
    claude_.job = leader;
    claude_.jobSeenAt = now();
}

void ClaudeGate::followJob(const TerminalLook& look)
{
    const auto& fg = look.foreground;
    const std::vector<ProcessInfo> members = jobProcesses(look);
    if (const auto claude = claudeOfJob(members)) {
        adopt(*claude);
        return;
    }
    if (members.empty()) {
        refuseJob(QStringLiteral("the job of the claude command ended before claude came up"));
        return;
    }
    // A program that reads keys as they come and is no claude (a shell, an
    // interpreter at its own prompt), still for a second: claude will not
    // come from it. A launcher that is still at work (its terminal in whole
    // lines) is waited for.
    const bool jobInFront = fg && fg->processGroup != look.shell && fg->processGroup > 0;
    const bool readsKeys = jobInFront && !fg->lineMode;
    if (readsKeys && now() - claude_.jobSeenAt >= noClaudeAfterMs && look.quietMs >= noClaudeAfterMs) {
        refuseJob(QStringLiteral("the program the claude command brought up is not claude: ")
                  + QString::fromStdString(fg->leader ? fg->leader->name : claude_.job->name));
        return;
    }
    if (now() - claude_.commandAt >= appearDeadlineMs)
        refuseJob(QStringLiteral("claude did not come up after its command"));
}

void ClaudeGate::deliver(const TerminalLook& look, const ClaudeInput& input)
{
    ClaudeGateModel* m = model();
    const std::optional<QString> text = m ? m->textToType(input) : std::nullopt;
    if (!text || !terminal_.typeForClaude || !claude_.process)
        return;
    Delivery delivery{input};
    delivery.typedAt = now();
    delivery.discardsBefore = look.foreground ? look.foreground->readerDiscards : 0;
    inputs_.delivery = delivery;
    terminal_.typeForClaude(bytesForClaude(*text, look.bracketedPaste), claude_.process->group, true);
}

void ClaudeGate::checkDelivery(const TerminalLook& look, bool claudeInFront)
{
    Delivery& delivery = *inputs_.delivery;
    // Part of the text was discarded unread (claude left the terminal for a
    // moment): as if claude had left.
    const bool cut = look.foreground && look.foreground->readerDiscards != delivery.discardsBefore;
    if (claudeInFront && !cut) {
        const std::size_t unread = look.foreground->unreadInput;
        if (delivery.returnTyped) {
            if (unread == 0) {
                gateLog(QStringLiteral("typed for claude and read"));
                const ClaudeInput input = delivery.input;
                inputs_.delivery.reset();
                inputs_.sent = Sent{input, delivery.returnAt};
                if (ClaudeGateModel* m = model())
                    m->textRead(input);
            }
            return;
        }
        // The text read and drawn in the box, then still: its return.
        const qint64 since = now() - delivery.typedAt;
        const bool drawnSince = look.quietMs <= since;
        if (unread == 0 && ((drawnSince && look.quietMs >= quietBeforeReturnMs) || since >= returnAnywayMs)) {
            terminal_.typeForClaude(QByteArrayLiteral("\r"), claude_.process->group, false);
            delivery.returnTyped = true;
            delivery.returnAt = now();
        }
        return;
    }
    // claude left the front before it was seen to read everything: what it
    // left is nobody else's, and the input waits for the next claude.
    if (terminal_.flushInput)
        terminal_.flushInput();
    // Pasted, the shell runs none of it; but it may sit on the shell's line.
    line_.mayHoldClaudesText = true;
    gateLog(QStringLiteral("claude left before reading what was typed: discarded, held again"));
    inputs_.held.prepend(delivery.input);
    inputs_.delivery.reset();
    emit heldChanged();
}

void ClaudeGate::poll()
{
    const TerminalLook look = terminal_.look();
    const auto& fg = look.foreground;

    if (!look.shellRunning) {
        // What ended with the shell is forgotten; what ended before it is still said.
        forgetClaude(claude_.here() ? Phase::none : claude_.phase);
        inputs_.wantStart = false;
        if (inputs_.delivery) {
            inputs_.held.prepend(inputs_.delivery->input);
            inputs_.delivery.reset();
            emit heldChanged();
        }
        lastDecision_.reset();
        setState(inputs_.held.isEmpty() ? State::idle : State::shellEnded);
        updateWatching();
        return;
    }

    trackBoxText(look);
    const bool basicPrompt = fg && fg->processGroup == look.shell && !fg->lineMode && fg->unreadInput == 0;
    line_.promptLooks = basicPrompt ? line_.promptLooks + 1 : 0;

    // The command followed to its claude: its job first, then a claude in it
    // (in the same look, once the job has come).
    if (claude_.phase == Phase::commandTyped)
        awaitJob(look);
    if (claude_.phase == Phase::followingJob)
        followJob(look);
    // Still the same process?
    bool claudeStopped = false;
    if (claude_.process) {
        const auto current = terminal_.process(claude_.process->pid);
        if (!current || !current->sameProcessAs(*claude_.process) || current->zombie) {
            gateLog(QStringLiteral("claude is gone"));
            forgetClaude(claude_.reachedBox ? Phase::none : Phase::endedEarly);
        } else {
            claudeStopped = current->stopped;
        }
    }
    // A launcher of claude's own (its node fallback) starts the real one as
    // its child a moment later: until the box is drawn, that one is looked for.
    if (claude_.process && claude_.job && !claude_.reachedBox && !inputs_.delivery) {
        const auto started = claudeOfJob(jobProcesses(look));
        if (started && started->parent == claude_.process->pid)
            adopt(*started);
    }
    const bool claudeInFront = claude_.process && fg && fg->processGroup == claude_.process->group;

    if (inputs_.delivery) {
        checkDelivery(look, claudeInFront);
        if (inputs_.delivery) {
            lastDecision_.reset();
            updateWatching();
            publish();
            return;
        }
    }
    decide(look, claudeInFront, claudeStopped);
    updateWatching();
    publish();
}

ClaudeGate::Sight ClaudeGate::see(const TerminalLook& look, bool claudeInFront, bool claudeStopped) const
{
    const ClaudeScreen& screen = look.screen;
    if (claudeInFront) {
        if (boxReady(look))
            return Sight::boxReady;
        if (screen.kind == ClaudeScreen::Kind::question)
            return Sight::question;
        if (screen.working)
            return Sight::working;
        if (screen.kind == ClaudeScreen::Kind::inputPrompt && !screen.boxEmpty && look.quietMs >= quietBeforeTypingMs)
            return Sight::boxHoldsText;
        if (screen.kind == ClaudeScreen::Kind::unknown)
            return Sight::unknownScreen;
        return Sight::boxNotReady;
    }
    if (claude_.process) {
        // Alive but not in front: stopped (Ctrl+Z), or sent to the background.
        return claudeStopped && shellAtPrompt(look) && lineKnownEmpty(look) ? Sight::claudeStoppedAtPrompt
                                                                            : Sight::claudeAside;
    }
    const auto& fg = look.foreground;
    if (fg && fg->processGroup > 0 && fg->processGroup != look.shell)
        return Sight::otherProgram;
    if (!shellAtPrompt(look))
        return Sight::shellBusy;
    return lineKnownEmpty(look) ? Sight::shellReady : Sight::lineNotEmpty;
}

void ClaudeGate::decide(const TerminalLook& look, bool claudeInFront, bool claudeStopped)
{
    const auto& fg = look.foreground;
    if (claudeInFront && look.screen.kind == ClaudeScreen::Kind::inputPrompt)
        claude_.reachedBox = true;
    noteAnswer(look);
    const bool otherInFront = fg && fg->processGroup > 0 && fg->processGroup != look.shell && !claudeInFront;
    if (otherInFront)
        notice_.otherProgram = fg->leader ? QString::fromStdString(fg->leader->name) : QStringLiteral("?");

    const Sight sight = see(look, claudeInFront, claudeStopped);
    const Waiting waiting = !inputs_.held.isEmpty() ? Waiting::inputs
                            : inputs_.wantStart     ? Waiting::start
                                                    : Waiting::nothing;
    if (waiting == Waiting::inputs && sight != Sight::boxReady)
        trackUnknownScreen(look, claudeInFront);
    lastDecision_ = Decision{claude_.phase, sight, waiting};
    const Act act = ruleFor(claude_.phase, sight, waiting);
    apply(act.action, act.state, sight, look);
}

void ClaudeGate::trackUnknownScreen(const TerminalLook& look, bool claudeInFront)
{
    if (!claudeInFront || look.screen.kind != ClaudeScreen::Kind::unknown)
        notice_.unknownSince = 0;
    else if (notice_.unknownSince == 0)
        notice_.unknownSince = now();
}

void ClaudeGate::apply(Action action, State state, Sight sight, const TerminalLook& look)
{
    switch (action) {
    case Action::say:
        return setState(state);
    case Action::quiet:
        // The question about the shell's line stays while the start waits on the person.
        if (notice_.state != State::lineNotEmpty || !inputs_.wantStart)
            setState(State::idle);
        return;
    case Action::typeHeld: {
        const ClaudeInput input = inputs_.held.takeFirst();
        emit heldChanged();
        deliver(look, input);
        return setState(State::waiting);
    }
    case Action::startClaude: {
        if (const auto problem = folderProblem(look))
            return setState(*problem);
        startClaude(look);
        if (!inputs_.held.isEmpty())
            return setState(State::waiting);
        // Nothing held: the look ends as one where nothing waits, in the
        // phase the command left (the one before, where it could not be typed).
        const Act after = ruleFor(claude_.phase, sight, Waiting::nothing);
        return apply(after.action, after.state, sight, look);
    }
    case Action::askLine:
        if (const auto problem = folderProblem(look))
            return setState(*problem);
        return setState(State::lineNotEmpty);
    case Action::bringBack:
        if (bringBack(look))
            return setState(State::waiting);
        [[fallthrough]];
    case Action::awaitFg:
        if (claude_.fgTypedFor == claude_.process->startTime && line_.promptLooks < 3)
            return setState(State::waiting);
        return setState(State::suspended);
    case Action::unsureOrWait: {
        // The screen not known is still (claude waits on the person), or has lasted.
        const bool still = look.quietMs >= unsureWhenStillMs && now() - notice_.waitingSince >= unsureWhenStillMs;
        const bool lasted = notice_.unknownSince != 0 && now() - notice_.unknownSince >= unsureAfterMs;
        return setState(still || lasted ? State::unsure : State::waiting);
    }
    }
}

bool ClaudeGate::bringBack(const TerminalLook& look)
{
    if (claude_.fgTypedFor == claude_.process->startTime || !claudeIsOnlyJob(look) || !terminal_.typeCommand)
        return false;
    gateLog(QStringLiteral("claude is stopped: bringing it back"));
    terminal_.typeCommand(QByteArrayLiteral("fg\n"));
    claude_.fgTypedFor = claude_.process->startTime;
    line_.emptyMark = look.foreground->personBytesElsewhere;
    line_.personSaysEmpty = false;
    line_.promptLooks = 0;
    return true;
}

std::optional<ClaudeGate::State> ClaudeGate::folderProblem(const TerminalLook& look) const
{
    const ClaudeGateModel* m = model();
    const std::optional<QString> folder = m ? m->claudeFolder() : std::nullopt;
    if (!folder)
        return State::noFolder;
    // The shell's working folder as the system has it (a folder deleted
    // meanwhile reads as "<path> (deleted)", one moved as its new path).
    const auto shell = terminal_.process ? terminal_.process(look.shell) : std::nullopt;
    const QString here = shell ? QString::fromStdString(shell->folder) : QString();
    QString project = QFileInfo(*folder).canonicalFilePath();
    if (project.isEmpty() || here.isEmpty())
        return State::outsideFolder;
    if (here == project)
        return std::nullopt;
    if (!project.endsWith(QLatin1Char('/')))
        project += QLatin1Char('/');
    return here.startsWith(project) ? std::nullopt : std::optional<State>(State::outsideFolder);
}

} // namespace orva
