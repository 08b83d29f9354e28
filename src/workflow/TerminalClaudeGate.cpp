/*
 * Holds text meant for the claude program in a terminal until claude's input box is ready, then
 * types it, types a return and confirms it was read, showing a notice with an optional action
 * meanwhile. The entry points (submit, startClaudeWhenReady, act, shellStarted, readerGone) update
 * the held inputs or the claude record and then call poll, and outputArrived can schedule a later
 * poll. poll takes one look at the terminal and follows the claude process from its typed command
 * to running. It checks any delivery in progress and leaves the rest to decide, which sets the
 * state and may type the start command or `fg`. A repeating timer polls while needsLooks holds,
 * and a single-shot timer gives one look after output rests.
 */
#include "workflow/TerminalClaudeGate.h"

#include "platform/Log.h"

namespace orva {

namespace {
// Prefixes each log line with the class tag.
void gateLog(const QString& text)
{
    logLine(QStringLiteral("[TerminalClaudeGate] - ") + text);
}
} // namespace

// Missing process and session lookups fall back to processInfo and processesOfSession, so a caller
// may supply its own.
TerminalClaudeGate::TerminalClaudeGate(ClaudeGateClient* client, Terminal terminal, QObject* parent)
    : QObject(parent)
    , client_(client)
    , terminal_(std::move(terminal))
{
    // When the client is also a QObject its pointer is kept here, so client() can return null once
    // clientObject_ reads null; a client that is not a QObject is returned as given.
    if (auto* object = dynamic_cast<QObject*>(client)) {
        clientObject_ = object;
        clientIsObject_ = true;
    }
    if (!terminal_.process)
        terminal_.process = [](pid_t pid) { return processInfo(pid); };
    if (!terminal_.session)
        terminal_.session = [](pid_t session) { return processesOfSession(session); };
    elapsed_.start();
    timer_.setInterval(pollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TerminalClaudeGate::poll);
    settled_.setSingleShot(true);
    // The single-shot look waits the typing quiet period plus one poll interval, so by the time it
    // fires the output has been still long enough to count as rested.
    settled_.setInterval(quietBeforeTypingMs + pollIntervalMs);
    connect(&settled_, &QTimer::timeout, this, &TerminalClaudeGate::poll);
    // Any change to the held list republishes, since the question and ended notices read
    // differently while input is held.
    connect(this, &TerminalClaudeGate::heldChanged, this, &TerminalClaudeGate::publish);
    // Registered with the client here and cleared in the destructor, so the client never keeps a
    // gate that no longer exists.
    if (client_)
        client_->setClaudeInputGate(this);
}

TerminalClaudeGate::~TerminalClaudeGate()
{
    if (ClaudeGateClient* c = client())
        c->clearClaudeInputGate(this);
}

// Null only when the client is a QObject that is gone; otherwise the stored pointer, which may
// itself be null.
ClaudeGateClient* TerminalClaudeGate::client() const
{
    return clientIsObject_ && !clientObject_ ? nullptr : client_;
}

// An injected clock_ replaces the elapsed timer; every time the gate stores (waitingSince,
// commandAt, typedAt, unknownSince) is on this one scale.
qint64 TerminalClaudeGate::now() const
{
    return clock_ ? clock_() : elapsed_.elapsed();
}

// Focus moves to the terminal once per question: keyboardMoved stays set while the state remains
// question, so repeated question looks do not pull the focus again, and any other state rearms it.
void TerminalClaudeGate::setState(State state)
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

// stateChanged fires only when the notice text, the action or the waiting flag differs from what
// was last published. The waiting text changes after slowAfterMs, and the next poll's publish
// picks that up.
void TerminalClaudeGate::publish()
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

bool TerminalClaudeGate::needsLooks() const
{
    // Something waits on what the terminal shows next. A notice that waits on
    // the person (a line to clear) needs no looks: the person's press brings one.
    const bool startWanted = inputs_.wantStart && notice_.state != State::lineNotEmpty;
    // Also true while a delivery is in progress, or while the start command has been typed and
    // claude has not yet been seen.
    return !inputs_.held.isEmpty() || inputs_.delivery || startWanted || claude_.phase == Claude::Phase::commandTyped;
}

// Starts the repeating poll when looks are needed, stopping the pending settled look it replaces;
// otherwise it stops, leaving later output and the entry points to bring the next look.
void TerminalClaudeGate::updateWatching()
{
    if (needsLooks()) {
        settled_.stop();
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void TerminalClaudeGate::outputArrived()
{
    // Looked at every 50 ms already, or a look once the output has rested.
    if (!timer_.isActive())
        settled_.start();
}

// The waiting notice switches to its slower wording once a claude process is known and slowAfterMs
// has passed since waitingSince; question and claudeEnded have their own wording for when input is
// held.
QString TerminalClaudeGate::noticeText() const
{
    const bool held = !inputs_.held.isEmpty();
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
    }
    return {};
}

// Only states whose way on needs the person's press get a button, and act handles exactly these
// states.
QString TerminalClaudeGate::actionText() const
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

// Escape bytes are removed so nothing in the text can close the paste early or send control
// sequences. With bracketed paste on, the text is wrapped in its start and end markers, so "hi"
// becomes ESC[200~hi ESC[201~.
QByteArray TerminalClaudeGate::bytesForClaude(const QString& text, bool bracketedPaste)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\x1b', QByteArray());
    if (!bracketedPaste)
        return bytes;
    return QByteArrayLiteral("\x1b[200~") + bytes + QByteArrayLiteral("\x1b[201~");
}

void TerminalClaudeGate::submit(const ClaudeInput& input)
{
    // The same press again while the first still waits (or is on its way).
    if (inputs_.held.contains(input) || (inputs_.delivery && inputs_.delivery->input == input))
        return;
    // With nothing queued, input is typed at once if claude runs in front, not in line mode, with
    // nothing unread, a ready prompt on screen and output quiet for quietBeforeTypingMs. Otherwise
    // waitingSince starts the clock for the slower notice.
    if (inputs_.held.isEmpty() && !inputs_.delivery) {
        const TerminalLook look = terminal_.look();
        const auto& fg = look.foreground;
        const bool ready = claude_.phase == Claude::Phase::running && fg && fg->processGroup == claude_.process->group
                           && !fg->lineMode && fg->unreadInput == 0 && look.screen.isReadyPrompt()
                           && look.quietMs >= quietBeforeTypingMs;
        if (ready) {
            deliver(look, input);
            updateWatching();
            return;
        }
        notice_.waitingSince = now();
    }
    // Queued input keeps its order; poll then decides at once whether it can go or which notice
    // explains the wait.
    hold(input);
    poll();
}

void TerminalClaudeGate::hold(const ClaudeInput& input)
{
    gateLog(QStringLiteral("claude's input box is not ready: held until it is"));
    inputs_.held.append(input);
    // At a question, the keyboard goes (back) to the terminal for it.
    notice_.keyboardMoved = false;
    // heldChanged also republishes through the connection made in the constructor.
    emit heldChanged();
    updateWatching();
}

// Ignored while any claude phase is under way; otherwise the wish to start lasts until decide
// finds the shell at a prompt whose line is known to be empty.
void TerminalClaudeGate::startClaudeWhenReady()
{
    if (claude_.phase != Claude::Phase::none)
        return;
    inputs_.wantStart = true;
    updateWatching();
    poll();
}

// A new shell has no claude and no typed line. The claude record is cleared, keeping
// startedBefore, and the outcome and any delivery in progress are dropped. A shellEnded notice
// turns back to idle, or to waiting if input is held.
void TerminalClaudeGate::shellStarted()
{
    forgetClaude();
    claude_.outcome = Claude::Outcome::none;
    inputs_.delivery.reset();
    line_ = ShellLine{};
    if (notice_.state == State::shellEnded)
        setState(inputs_.held.isEmpty() ? State::idle : State::waiting);
    updateWatching();
}

// Clears the claude record but keeps startedBefore, so the next start is logged and reported as a
// restart, and keeps the outcome, so an ended or not-started notice survives.
void TerminalClaudeGate::forgetClaude()
{
    const bool startedBefore = claude_.startedBefore;
    const Claude::Outcome outcome = claude_.outcome;
    claude_ = Claude{};
    claude_.startedBefore = startedBefore;
    claude_.outcome = outcome;
}

// Acts only on the tracked claude's pid; an end before the input box was ever seen becomes
// endedEarly, which decide shows as claudeEnded.
void TerminalClaudeGate::readerGone(pid_t reader)
{
    if (!claude_.process || claude_.process->pid != reader)
        return;
    gateLog(claude_.reachedBox ? QStringLiteral("claude ended") : QStringLiteral("claude ended before its input box was drawn"));
    if (!claude_.reachedBox)
        claude_.outcome = Claude::Outcome::endedEarly;
    forgetClaude();
    poll();
}

// The notice's button. A retry clears the outcome and asks for a start only when nothing is held,
// since held input already leads decide to start claude. States without a button return at once.
void TerminalClaudeGate::act()
{
    switch (notice_.state) {
    case State::claudeEnded:
    case State::notStarted:
        claude_.outcome = Claude::Outcome::none;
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
    // Only restarts the shell; the state still leaves shellEnded below.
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

bool TerminalClaudeGate::shellAtPrompt(const TerminalLook& look) const
{
    // Beyond the prompt checks poll makes, this needs output quiet for quietBeforeCommandMs and at
    // least three consecutive prompt looks counted in promptLooks.
    const auto& fg = look.foreground;
    // The shell has answered the person's last keys: a Ctrl+C it has not yet
    // handled takes the first key typed after it.
    return fg && fg->processGroup == look.shell && !fg->lineMode && fg->unreadInput == 0 && fg->personBytesAnswered
           && look.quietMs >= quietBeforeCommandMs && line_.promptLooks >= 3;
}

// The line counts as empty when the person said so, or when their byte count still equals
// emptyMark and no cut-short delivery may have left claude's text on the line.
bool TerminalClaudeGate::lineKnownEmpty(const TerminalLook& look) const
{
    if (line_.personSaysEmpty)
        return true;
    return look.foreground && look.foreground->personBytesElsewhere == line_.emptyMark && !line_.mayHoldClaudesText;
}

// Every non-zombie process in the shell's session must be in the shell's group or claude's group;
// with any other job present, fg might not bring back claude.
bool TerminalClaudeGate::claudeIsOnlyJob(const TerminalLook& look) const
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

// Typing the command moves to commandTyped. emptyMark records the person's byte count at this
// moment, so any key they type afterwards makes the line no longer known empty.
void TerminalClaudeGate::startClaude(const TerminalLook& look)
{
    if (!terminal_.typeCommand)
        return;
    const bool again = claude_.startedBefore;
    gateLog(again ? QStringLiteral("Starting claude again in the shell") : QStringLiteral("Starting claude in the shell"));
    terminal_.typeCommand(claudeStartCommand());
    forgetClaude();
    claude_.phase = Claude::Phase::commandTyped;
    claude_.commandAt = now();
    claude_.startedBefore = true;
    claude_.outcome = Claude::Outcome::none;
    notice_.waitingSince = claude_.commandAt;
    // The command line goes as a whole; the line after it is empty.
    line_ = ShellLine{};
    line_.emptyMark = look.foreground ? look.foreground->personBytesElsewhere : 0;
    inputs_.wantStart = false;
    // Only a restart is reported to the client.
    if (again) {
        if (ClaudeGateClient* c = client())
            c->claudeStartedAgain();
    }
}

// Takes the process as claude: running phase, candidate dropped, the reader guard set on its pid
// and start time, the box not yet seen and the waiting clock restarted.
void TerminalClaudeGate::adopt(const ProcessInfo& process)
{
    claude_.phase = Claude::Phase::running;
    claude_.process = process;
    claude_.candidate.reset();
    claude_.reachedBox = false;
    notice_.waitingSince = now();
    gateLog(QStringLiteral("claude started: process ") + QString::number(process.pid));
    if (terminal_.guardReader)
        terminal_.guardReader(process.pid, process.startTime);
}

// Runs on each look after the start command. Without a foreground job led by its group leader, the
// wait ends as notStarted once the shell has answered and settled, once a candidate job has come
// and gone, or after appearDeadlineMs.
void TerminalClaudeGate::lookForClaude(const TerminalLook& look)
{
    const auto& fg = look.foreground;
    const bool jobInFront = fg && fg->processGroup > 0 && fg->processGroup != look.shell && fg->leader
                            && fg->leader->pid == fg->processGroup;
    if (!jobInFront) {
        // The shell has answered the command (its line drawn, or its error
        // and a new prompt: output since), sits at its prompt and nothing has
        // come for a moment: the command brought no claude up (not found, or
        // it ended at once). A job that came and went unchecked ends the wait
        // too.
        const bool answered = look.quietMs < now() - claude_.commandAt;
        const bool settled = answered && shellAtPrompt(look) && look.quietMs >= noClaudeAfterMs;
        if (settled || claude_.candidate || now() - claude_.commandAt >= appearDeadlineMs) {
            gateLog(QStringLiteral("claude did not come up after its command"));
            forgetClaude();
            claude_.outcome = Claude::Outcome::notStarted;
        }
        return;
    }
    const ProcessInfo& process = *fg->leader;
    // The shell's own child, not yet turned into the program it runs.
    const auto shell = terminal_.process(look.shell);
    if (shell && !shell->executable.empty() && process.executable == shell->executable)
        return;
    // A leader running the program the client knows as claude is adopted at once.
    ClaudeGateClient* c = client();
    const std::optional<QString> program = c ? c->claudeProgram() : std::nullopt;
    if (program && runsProgram(process, program->toStdString())) {
        adopt(process);
        return;
    }
    // Not the program known as claude (or none is known yet): the search
    // runs again once for it, as claude replaces itself when it updates.
    if (claude_.candidate && claude_.candidate->sameProcessAs(process)) {
        // The same candidate again: keep waiting while the search runs or before it has run; once
        // the repeated search still names another program, the start has failed.
        if (claude_.searching || !claude_.searchedAgain)
            return;
        gateLog(QStringLiteral("the program the claude command brought up is not claude: ")
                + QString::fromStdString(process.name));
        forgetClaude();
        claude_.outcome = Claude::Outcome::notStarted;
        return;
    }
    // A new candidate starts one search for the program. Without a client no search starts, and
    // the candidate stays in place.
    claude_.candidate = process;
    claude_.searchedAgain = false;
    if (!c)
        return;
    claude_.searching = true;
    // The QPointer keeps the callback from touching a gate destroyed before the answer arrives.
    QPointer<TerminalClaudeGate> self(this);
    c->findClaudeProgram([self](std::optional<QString>) {
        if (!self)
            return;
        self->claude_.searching = false;
        self->claude_.searchedAgain = true;
        // The next look, on its own turn (the answer may come inside this one).
        QMetaObject::invokeMethod(self.data(), &TerminalClaudeGate::poll, Qt::QueuedConnection);
    });
}

// Records when the text was typed and the reader's discard count, so checkDelivery can tell a read
// text from a discarded one. No delivery starts without text from the client, a typing function
// and a claude process.
void TerminalClaudeGate::deliver(const TerminalLook& look, const ClaudeInput& input)
{
    ClaudeGateClient* c = client();
    const std::optional<QString> text = c ? c->textToType(input) : std::nullopt;
    if (!text || !terminal_.typeForClaude || !claude_.process)
        return;
    Delivery delivery{input};
    delivery.typedAt = now();
    delivery.discardsBefore = look.foreground ? look.foreground->readerDiscards : 0;
    inputs_.delivery = delivery;
    terminal_.typeForClaude(bytesForClaude(*text, look.bracketedPaste), claude_.process->group);
}

// Called on each look while a delivery is open. The return is typed once, after everything is read
// and the text was drawn and then rested, or after returnAnywayMs. The delivery ends when the
// return too has been read.
void TerminalClaudeGate::checkDelivery(const TerminalLook& look, bool claudeInFront)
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
                inputs_.delivery.reset();
            }
            return;
        }
        // The text read and drawn in the box, then still: its return.
        const qint64 since = now() - delivery.typedAt;
        // Output counts as drawn after the typing when it has been quiet for no longer than the
        // time since typing; for example, typed at 1000 ms and looked at 1400 ms with quietMs 300
        // gives since 400, so it was drawn.
        const bool drawnSince = look.quietMs <= since;
        if (unread == 0 && ((drawnSince && look.quietMs >= quietBeforeReturnMs) || since >= returnAnywayMs)) {
            terminal_.typeForClaude(QByteArrayLiteral("\r"), claude_.process->group);
            delivery.returnTyped = true;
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
    // Put back first, so the interrupted input goes before anything held after it.
    inputs_.held.prepend(delivery.input);
    inputs_.delivery.reset();
    emit heldChanged();
}

// One look settles everything in order: the shell alive, the prompt streak, claude appearing,
// claude still being the same process, the open delivery, then decide.
void TerminalClaudeGate::poll()
{
    const TerminalLook look = terminal_.look();
    const auto& fg = look.foreground;

    // Without a shell, input in flight returns to the front of the queue, and the notice becomes
    // shellEnded only if something is held.
    if (!look.shellRunning) {
        forgetClaude();
        inputs_.wantStart = false;
        if (inputs_.delivery) {
            inputs_.held.prepend(inputs_.delivery->input);
            inputs_.delivery.reset();
            emit heldChanged();
        }
        setState(inputs_.held.isEmpty() ? State::idle : State::shellEnded);
        updateWatching();
        return;
    }

    const bool basicPrompt = fg && fg->processGroup == look.shell && !fg->lineMode && fg->unreadInput == 0;
    // promptLooks counts consecutive looks with the shell at a basic prompt and drops to zero on
    // any other look.
    line_.promptLooks = basicPrompt ? line_.promptLooks + 1 : 0;

    if (claude_.phase == Claude::Phase::commandTyped)
        lookForClaude(look);
    // Still the same process?
    bool claudeStopped = false;
    if (claude_.process) {
        // Compared by identity and not only pid, so a reused pid or a zombie counts as claude
        // gone; a stopped claude stays tracked and is handed to decide.
        const auto current = terminal_.process(claude_.process->pid);
        if (!current || !current->sameProcessAs(*claude_.process) || current->zombie) {
            if (!claude_.reachedBox)
                claude_.outcome = Claude::Outcome::endedEarly;
            gateLog(QStringLiteral("claude is gone"));
            forgetClaude();
        } else {
            claudeStopped = current->stopped;
        }
    }
    const bool claudeInFront = claude_.process && fg && fg->processGroup == claude_.process->group;

    if (inputs_.delivery) {
        checkDelivery(look, claudeInFront);
        // While the delivery is still open nothing else is decided, so held input waits behind it.
        if (inputs_.delivery) {
            updateWatching();
            publish();
            return;
        }
    }
    decide(look, claudeInFront, claudeStopped);
    updateWatching();
    publish();
}

// Sets the notice for this look and may type. With nothing held, it starts claude only when asked
// and reports question or ended states. With input held, it delivers the first input when ready.
// Otherwise it explains the wait, brings back a stopped claude, or starts claude at an empty
// prompt.
void TerminalClaudeGate::decide(const TerminalLook& look, bool claudeInFront, bool claudeStopped)
{
    const auto& fg = look.foreground;
    const bool boxStill = look.screen.isReadyPrompt() && look.quietMs >= quietBeforeTypingMs;
    // Seeing the input prompt once marks reachedBox, which decides whether a later end counts as
    // endedEarly.
    if (claudeInFront && look.screen.kind == ClaudeScreen::Kind::inputPrompt)
        claude_.reachedBox = true;
    const bool ready = claudeInFront && boxStill && !fg->lineMode && fg->unreadInput == 0;
    // Keeps the front program's name, or "?" without a leader, for the otherProgram notice.
    const bool otherInFront = fg && fg->processGroup > 0 && fg->processGroup != look.shell && !claudeInFront;
    if (otherInFront)
        notice_.otherProgram = fg->leader ? QString::fromStdString(fg->leader->name) : QStringLiteral("?");

    if (inputs_.held.isEmpty()) {
        if (inputs_.wantStart && claude_.phase == Claude::Phase::none && shellAtPrompt(look)) {
            if (lineKnownEmpty(look))
                startClaude(look);
            else
                return setState(State::lineNotEmpty);
        }
        // The last branch keeps a lineNotEmpty notice while the start is still wanted, because
        // only the person's press clears it.
        if (claudeInFront && look.screen.kind == ClaudeScreen::Kind::question)
            setState(State::question);
        else if (claude_.outcome == Claude::Outcome::endedEarly && claude_.phase == Claude::Phase::none)
            setState(State::claudeEnded);
        else if (claude_.outcome == Claude::Outcome::notStarted)
            setState(otherInFront ? State::otherProgram : State::notStarted);
        else if (notice_.state != State::lineNotEmpty || !inputs_.wantStart)
            setState(State::idle);
        return;
    }

    if (ready) {
        const ClaudeInput input = inputs_.held.takeFirst();
        emit heldChanged();
        deliver(look, input);
        setState(State::waiting);
        return;
    }
    // unknownSince times how long claude's screen has gone unrecognised while in front, with zero
    // meaning not timing; past unsureAfterMs the notice becomes unsure.
    if (claudeInFront) {
        if (look.screen.kind != ClaudeScreen::Kind::unknown)
            notice_.unknownSince = 0;
        else if (notice_.unknownSince == 0)
            notice_.unknownSince = now();
        if (look.screen.kind == ClaudeScreen::Kind::question)
            setState(State::question);
        else if (look.screen.kind == ClaudeScreen::Kind::inputPrompt && !look.screen.boxEmpty
                 && look.quietMs >= quietBeforeTypingMs)
            setState(State::boxNotEmpty);
        else if (notice_.unknownSince != 0 && now() - notice_.unknownSince >= unsureAfterMs)
            setState(State::unsure);
        else
            setState(State::waiting);
        return;
    }
    notice_.unknownSince = 0;
    // fg is typed at most once per claude process (fgTypedFor holds its start time), only at an
    // empty prompt with claude the session's only job; afterwards the empty mark and prompt streak
    // start over.
    if (claude_.process) {
        // Alive but not in front: stopped (Ctrl+Z), or sent to the background.
        if (claudeStopped && claude_.fgTypedFor != claude_.process->startTime && shellAtPrompt(look)
            && lineKnownEmpty(look) && claudeIsOnlyJob(look) && terminal_.typeCommand) {
            gateLog(QStringLiteral("claude is stopped: bringing it back"));
            terminal_.typeCommand(QByteArrayLiteral("fg\n"));
            claude_.fgTypedFor = claude_.process->startTime;
            line_.emptyMark = fg->personBytesElsewhere;
            line_.personSaysEmpty = false;
            line_.promptLooks = 0;
            return setState(State::waiting);
        }
        // After fg, the state stays waiting until the shell has shown three prompt looks; only
        // then is claude called suspended.
        if (claude_.fgTypedFor == claude_.process->startTime && line_.promptLooks < 3)
            return setState(State::waiting);
        return setState(State::suspended);
    }
    if (claude_.phase == Claude::Phase::commandTyped)
        return setState(State::waiting);
    if (otherInFront)
        return setState(State::otherProgram);
    if (claude_.outcome == Claude::Outcome::endedEarly)
        return setState(State::claudeEnded);
    if (claude_.outcome == Claude::Outcome::notStarted)
        return setState(State::notStarted);
    // With no claude, no other program and no failed outcome, claude is started once the shell
    // sits at a known-empty prompt, so the held input can follow it.
    if (!shellAtPrompt(look))
        return setState(State::waiting);
    if (!lineKnownEmpty(look))
        return setState(State::lineNotEmpty);
    startClaude(look);
    setState(State::waiting);
}

} // namespace orva
