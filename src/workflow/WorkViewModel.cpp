/*
 * Implements the work screen's model. It starts the terminal's shell and schedules the `claude`
 * start command, then turns start-of-work and prompt requests into text for claude. Without a
 * gate, that text goes straight through the native terminal service and counts as read at once.
 * With a gate, the input is submitted, and the gate later calls textToType and textRead when
 * claude actually reads it. forceShowAsPlanned_ is the shared flag: shell restarts and
 * claudeStartedAgain set it, textRead clears it, and while it is set each prompt is prefixed with
 * the instruction and the guide's path.
 */
#include "workflow/WorkViewModel.h"

#include "platform/Log.h"
#include "workflow/ClaudeProcessService.h"
#include "platform/UserDefaults.h"
#include "terminal/NativeTerminalService.h"
#include "terminal/core/TerminalDelegate.h"
#include "workflow/ProcessTerminalAdapters.h"
#include "workflow/ShellLaunch.h"
#include "workflow/PlanLoadMessage.h"
#include "workflow/WorkTerminal.h"
#include "workspace/AppGroupMonitorService.h"
#include "workspace/AppGroupStorageService.h"
#include "workspace/DirectoryAccessService.h"
#include "workspace/XcodeService.h"

#include <QPointer>
#include <QTimer>

#include <span>

namespace orva {

namespace {
// The key is read at construction and written once a start of work has been read; its stored value
// seeds both hasLaunchedBefore_ and forceShowAsPlanned_.
const QString kHasLaunchedBefore = QString::fromLatin1(UserDefaults::kHasLaunchedBefore);

void logPromptFileMissing()
{
    logLine(QStringLiteral("[WorkViewModel] - Prompt File URL not found"));
}
} // namespace

QString WorkViewModel::startOfWorkInstruction()
{
    return QStringLiteral("    아래 경로의 명세서를 기반으로 개발을 진행하세요.\n    ");
}

std::optional<TaskItem> currentTaskOf(const Project& project)
{
    // Status is the outer loop, so it outranks plan order. With milestones [planned A] then
    // [onHold B], the result is B. An empty project, or one with no task in these statuses, gives
    // none.
    for (const TaskStatus wanted : {TaskStatus::inProgress, TaskStatus::onHold, TaskStatus::planned}) {
        for (const Milestone& milestone : project.milestones) {
            for (const TaskItem& task : milestone.tasks) {
                if (task.status == wanted)
                    return task;
            }
        }
    }
    return std::nullopt;
}

WorkViewModel::WorkViewModel(QObject* parent)
    : WorkViewModel(WorkflowServices::defaults(), parent)
{
}

WorkViewModel::WorkViewModel(const WorkflowServices& services, QObject* parent)
    : QObject(parent)
    , appGroupMonitorService_(services.monitor())
    , directoryAccessService_(services.directory())
    , appGroupStorageService_(services.storage())
    , xcodeService_(services.xcodeService())
    , nativeTerminalService_(services.terminal())
    , claudeProcessService_(services.claude())
{
    registerModelMetaTypes();
    hasLaunchedBefore_ = UserDefaults::boolValue(kHasLaunchedBefore, false);
    // After an earlier launch, the first prompt of this session already carries the instruction
    // and path, because textToType prefixes them while this flag is set.
    forceShowAsPlanned_ = hasLaunchedBefore_;
    connect(&appGroupMonitorService_, &AppGroupMonitorService::projectChanged, this,
            &WorkViewModel::currentTaskChanged);
    connect(&appGroupMonitorService_, &AppGroupMonitorService::taskFileErrorChanged, this,
            &WorkViewModel::planLoadMessageChanged);
    // projectChanged also refreshes the message, since planLoadMessage depends on hasProject as
    // well as on the error.
    connect(&appGroupMonitorService_, &AppGroupMonitorService::projectChanged, this,
            &WorkViewModel::planLoadMessageChanged);
}

QString WorkViewModel::planLoadMessage() const
{
    const auto error = appGroupMonitorService_.taskFileError();
    // No task-file error gives an empty message.
    return error ? orva::planLoadMessage(*error, appGroupMonitorService_.hasProject()) : QString();
}

WorkViewModel::~WorkViewModel() = default;

void WorkViewModel::setSelectedTask(std::optional<TaskItem> task)
{
    // Setting an equal task emits nothing.
    if (selectedTask_ == task)
        return;
    selectedTask_ = std::move(task);
    emit selectedTaskChanged();
}

QVariant WorkViewModel::selectedTaskValue() const
{
    return selectedTask_ ? QVariant::fromValue(*selectedTask_) : QVariant();
}

void WorkViewModel::setSelectedTaskValue(const QVariant& value)
{
    // Any value that does not hold a TaskItem, an undefined one from QML included, clears the
    // selection.
    if (value.metaType() == QMetaType::fromType<TaskItem>())
        setSelectedTask(value.value<TaskItem>());
    else
        setSelectedTask(std::nullopt);
}

std::optional<TaskItem> WorkViewModel::currentTask() const
{
    const auto project = appGroupMonitorService_.project();
    if (!project)
        return std::nullopt;
    return currentTaskOf(*project);
}

QVariant WorkViewModel::currentTaskValue() const
{
    const auto task = currentTask();
    return task ? QVariant::fromValue(*task) : QVariant();
}

std::optional<QString> WorkViewModel::promptFilePath() const
{
    return appGroupStorageService_.url(QStringLiteral("CLAUDE_DEV.md"), QStringLiteral("ZAVE/project"));
}

namespace {
void typeClaudeStartCommand(TerminalDelegate& delegate)
{
    const QByteArray command = WorkViewModel::claudeStartCommand();
    delegate.send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(command.constData()),
                                                static_cast<std::size_t>(command.size())));
}
} // namespace

void WorkViewModel::startShell(WorkTerminal& terminal)
{
    // A shell started again (a folder chosen through the banner, a terminal
    // started anew) brings a `claude` that has not read the guide.
    if (shellStarts_++ > 0)
        setForceShowAsPlanned(true);

    QPointer<NativeTerminalService> channel(&nativeTerminalService_);
    // The QPointer keeps the handler harmless if the service is destroyed before the process
    // exits. A missing exit code is logged as -1.
    terminal.setProcessExitHandler([channel](std::optional<std::int32_t> exitCode) {
        logLine(QStringLiteral("[NativeTerminal] Process exited with code: ") + QString::number(exitCode.value_or(-1)));
        if (channel)
            channel->setProcessRunning(false);
    });

    const std::optional<QString> folder = claudeFolder();
    const auto container = AppGroupStorageService::containerPath();
    const ShellLaunch launch =
        terminalShellLaunch(folder.value_or(QString()), container ? zshStartupStandIn(*container) : std::nullopt);
    terminal.startProcess(launch.executable, launch.arguments, launch.environment);

    nativeTerminalService_.setProcessRunning(true);

    // The timer is parented to this model, so it does not fire after the model is gone. alive
    // guards against the terminal being destroyed during the delay, and target is used only once
    // alive has been checked.
    QPointer<QObject> alive(terminal.lifetimeObject());
    WorkTerminal* target = &terminal;
    QTimer::singleShot(claudeStartDelayMs, this, [this, alive, target] {
        if (!alive)
            return;
        // With a gate, the command waits for the shell's prompt and an empty line.
        if (claudeGate_) {
            claudeGate_->startClaudeWhenReady();
            return;
        }
        if (!claudeFolder()) {
            logLine(QStringLiteral("[WorkViewModel] - No project folder: claude is not started"));
            return;
        }
        // A terminal without a delegate gets nothing typed.
        if (TerminalDelegate* delegate = target->terminalDelegate())
            typeClaudeStartCommand(*delegate);
    });
}

std::optional<QString> WorkViewModel::claudeFolder() const
{
    return directoryAccessService_.projectFolderNow();
}

void WorkViewModel::claudeStartedAgain()
{
    logLine(QStringLiteral("[WorkViewModel] - Starting claude again"));
    setForceShowAsPlanned(true);
}

void WorkViewModel::clearClaudeGate(ClaudeGateInbox* gate)
{
    // A gate that was already replaced and unregisters late does not remove its successor.
    if (claudeGate_ == gate)
        claudeGate_ = nullptr;
}

std::optional<QString> WorkViewModel::textToType(const ClaudeInput& input)
{
    const auto path = promptFilePath();
    if (!path) {
        logPromptFileMissing();
        return std::nullopt;
    }
    if (input.kind == ClaudeInput::Kind::startWork)
        return startOfWorkInstruction() + *path;
    // With the flag set, the prompt "fix X" becomes instruction + path + "\n" + "fix X"; with it
    // clear, the text is just "fix X". A start of work always gets instruction + path, whatever
    // the flag.
    return forceShowAsPlanned_ ? startOfWorkInstruction() + *path + QLatin1Char('\n') + input.prompt : input.prompt;
}

void WorkViewModel::textRead(const ClaudeInput& input)
{
    // What was read carried the instruction (a start of work always does;
    // a prompt while one was due): no longer due.
    setForceShowAsPlanned(false);
    if (input.kind == ClaudeInput::Kind::startWork) {
        // Only a start of work is persisted as a launch.
        UserDefaults::setBool(kHasLaunchedBefore, true);
        setHasLaunchedBefore(true);
    }
}

void WorkViewModel::type(const ClaudeInput& input)
{
    // With a gate, the text is asked for when claude reads: a `claude`
    // started meanwhile gets the instruction first.
    if (claudeGate_) {
        claudeGate_->submit(input);
        return;
    }
    // Without a container nothing is sent and textRead is not called, so a due instruction stays
    // due.
    if (const auto text = textToType(input)) {
        nativeTerminalService_.sendCommand(*text);
        textRead(input);
    }
}

bool WorkViewModel::startShell(QObject* terminalView)
{
    WorkTerminal* terminal = workTerminalFor(terminalView);
    if (!terminal) {
        logLine(QStringLiteral("[WorkViewModel] - Not a terminal view"));
        return false;
    }
    startShell(*terminal);
    return true;
}

void WorkViewModel::startWork()
{
    // This is checked before the input is made, so without a container nothing is submitted to a
    // gate. textToType checks again for when the gate asks later.
    if (!promptFilePath()) {
        logPromptFileMissing();
        return;
    }
    type(ClaudeInput::startWork());
}

void WorkViewModel::sendPrompt(const QString& prompt)
{
    sendPrompt(prompt, std::nullopt);
}

void WorkViewModel::sendPrompt(const QString& prompt, std::optional<qint64> taskId)
{
    // This is the same precondition as in startWork: no container, no input, and no gate
    // submission.
    if (!promptFilePath()) {
        logPromptFileMissing();
        return;
    }
    type(ClaudeInput::withPrompt(prompt, taskId));
}

AppGroupMonitorService* WorkViewModel::appGroupMonitorServiceObject() const
{
    return &appGroupMonitorService_;
}

DirectoryAccessService* WorkViewModel::directoryAccessServiceObject() const
{
    return &directoryAccessService_;
}

XcodeService* WorkViewModel::xcodeServiceObject() const
{
    return &xcodeService_;
}

NativeTerminalService* WorkViewModel::nativeTerminalServiceObject() const
{
    return &nativeTerminalService_;
}

void WorkViewModel::setForceShowAsPlanned(bool value)
{
    if (forceShowAsPlanned_ == value)
        return;
    forceShowAsPlanned_ = value;
    emit forceShowAsPlannedChanged();
}

void WorkViewModel::setHasLaunchedBefore(bool value)
{
    if (hasLaunchedBefore_ == value)
        return;
    hasLaunchedBefore_ = value;
    emit hasLaunchedBeforeChanged();
}

} // namespace orva
