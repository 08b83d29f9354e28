/*
 * Tests how WorkViewModel starts a login zsh in the chosen project folder and then types the
 * claude start command. They also cover how it sends the start-of-work instruction and prompts,
 * either through the NativeTerminalService delegate channel or through a ClaudeGateInbox. Further
 * cases check how it picks the current and selected task, and what planLoadMessage says when
 * Task.json cannot be used. The fixture points HOME at a temporary context and wires storage,
 * monitor, directory access and Xcode around a FakeFolderPanel. It records channel writes, and
 * TearDown restores HOME and resets the shared terminal service. hasLaunchedBefore lives in
 * UserDefaults, so each test sets it before building a model.
 */
#include "PlanFixtures.h"

#include "platform/AppContext.h"
#include "platform/UserDefaults.h"
#include "support/TempContext.h"
#include "terminal/NativeTerminalService.h"
#include "workflow/PlanLoadMessage.h"
#include "workflow/WorkViewModel.h"
#include "workflow/WorkflowServices.h"
#include "workflow/common/WorkflowTestSupport.h"
#include "workspace/AppGroupMonitorService.h"
#include "workspace/AppGroupStorageService.h"
#include "workspace/DirectoryAccessService.h"
#include "support/FakeFolderPanel.h"
#include "workspace/XcodeService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace orva::test {
namespace {

class WorkViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOME is moved into the temporary context so the .zshrc check sees only this test's
        // files; the old value is put back in TearDown.
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", context.context().homePath.toUtf8());
        services.appGroupStorage = &storage;
        services.appGroupMonitor = &monitor;
        services.directoryAccess = &directory;
        services.xcode = &xcode;
        // The shared terminal service passes instruction and prompt bytes to this recorder, which
        // is where channel.received comes from.
        NativeTerminalService::shared().setDelegate(&channel);
    }
    void TearDown() override
    {
        // The service is process-wide, so its delegate and running flag are reset here; otherwise
        // the next test would start with a running process and a dangling delegate.
        NativeTerminalService::shared().setDelegate(nullptr);
        NativeTerminalService::shared().setProcessRunning(false);
        qputenv("HOME", savedHome_);
    }

    // Picks the folder as if the user had chosen it in the panel, leaving it as directory's
    // project folder.
    void chooseFolder(const QString& folder) { chooseFolderThroughPanel(directory, *panel, folder); }

    void writePlan(const Project& project)
    {
        ProjectWrapper wrapper;
        wrapper.project = project;
        storage.saveFile(QString::fromUtf8(encodeProjectWrapper(wrapper)), QStringLiteral("Task.json"),
                         QStringLiteral("ZAVE/project"));
    }

    // The guide file in the container whose path follows the start-of-work instruction.
    QString guidePath() const { return context.context().containerPath + QStringLiteral("/ZAVE/project/CLAUDE_DEV.md"); }

    TempContext context;
    QByteArray savedHome_;
    AppGroupStorageService storage;
    AppGroupMonitorService monitor{std::chrono::milliseconds(30)};
    // Declared before directory and xcode because members are initialised in order: directory
    // takes the panel, and xcode takes directory.
    std::shared_ptr<FakeFolderPanel> panel = std::make_shared<FakeFolderPanel>();
    DirectoryAccessService directory{panel};
    XcodeService xcode{directory};
    RecordingChannelDelegate channel;
    WorkflowServices services;
};

TEST_F(WorkViewModelTest, StartShellStartsZshInTheFolderThenClaudeHalfASecondLater)
{
    // The space in the name checks that the path reaches cd as a single quoted word.
    const QString folder = context.root() + QStringLiteral("/My App");
    chooseFolder(folder);
    WorkViewModel model(services);
    RecordingTerminal terminal;
    model.startShell(terminal);

    ASSERT_EQ(terminal.starts.size(), 1);
    EXPECT_EQ(terminal.starts[0].executable, QStringLiteral("/bin/zsh"));
    // The wrapper shell changes into the folder and then replaces itself with an interactive login
    // zsh, so one process runs there.
    EXPECT_EQ(terminal.starts[0].arguments,
              (QStringList{QStringLiteral("-l"), QStringLiteral("-c"),
                           QStringLiteral("cd '") + folder + QStringLiteral("' && exec zsh -l")}));
    EXPECT_TRUE(NativeTerminalService::shared().isProcessRunning());
    EXPECT_TRUE(terminal.delegate.sent.isEmpty());

    // The start command goes straight to the terminal's own delegate about half a second after the
    // start.
    ASSERT_TRUE(waitUntil([&] { return !terminal.delegate.sent.isEmpty(); }));
    EXPECT_GE(terminal.delegate.sent[0].atMs, 480);
    // Waiting 150 ms more shows that the command is typed only once.
    QTest::qWait(150);
    ASSERT_EQ(terminal.delegate.sent.size(), 1);
    EXPECT_EQ(terminal.delegate.sent[0].bytes, QByteArrayLiteral("claude --dangerously-skip-permissions\n"));
    EXPECT_EQ(terminal.delegate.sent[0].bytes.size(), 38);
    EXPECT_TRUE(channel.received.isEmpty()) << "the start command does not go through the command channel";

    LogCapture log;
    ASSERT_TRUE(terminal.exitHandler);
    // Exit code 7 clears the running flag; an exit with no code is logged as -1.
    terminal.exitHandler(7);
    EXPECT_FALSE(NativeTerminalService::shared().isProcessRunning());
    terminal.exitHandler(std::nullopt);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("[NativeTerminal] Process exited with code: 7"),
                                        QStringLiteral("[NativeTerminal] Process exited with code: -1")}));
}

// claude runs any command with its permissions bypassed: with no project
// folder standing, the login shell starts where the application did, and
// claude is not started at all.
TEST_F(WorkViewModelTest, WithoutAProjectFolderNoClaudeIsStarted)
{
    // Each row leaves no usable project folder: none was chosen, or the chosen one was deleted,
    // swapped for another folder at the same path, or moved.
    enum class Folder { none, deleted, replaced, moved };
    const struct {
        const char* name;
        Folder folder;
    } rows[] = {
        {"none chosen", Folder::none},
        {"deleted after it was chosen", Folder::deleted},
        {"another folder (a copy) put in its place", Folder::replaced},
        {"moved elsewhere", Folder::moved},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The enum value gives each row its own folder, so rows do not reuse a path.
        const QString folder = context.root() + QStringLiteral("/Project ") + QString::number(static_cast<int>(row.folder));
        if (row.folder != Folder::none) {
            chooseFolder(folder);
            ASSERT_EQ(directory.projectFolderNow(), folder);
        }
        if (row.folder == Folder::replaced) {
            // Made while the first still stands: a folder of its own.
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral(" copy")));
        }
        if (row.folder == Folder::deleted || row.folder == Folder::replaced) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        if (row.folder == Folder::replaced) {
            // The copy takes the old path: same name, but a different folder from the one chosen.
            ASSERT_TRUE(QDir().rename(folder + QStringLiteral(" copy"), folder));
        }
        if (row.folder == Folder::moved) {
            ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(" moved")));
        }
        WorkViewModel model(services);
        EXPECT_EQ(model.claudeFolder(), std::nullopt);
        RecordingTerminal terminal;
        model.startShell(terminal);
        ASSERT_EQ(terminal.starts.size(), 1);
        // A bare "-l" with no cd, so the shell starts in the application's own directory.
        EXPECT_EQ(terminal.starts[0].arguments, QStringList{QStringLiteral("-l")});
        EXPECT_TRUE(NativeTerminalService::shared().isProcessRunning());
        // The moment the start command would have been typed has passed.
        ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(WorkViewModel::claudeStartDelayMs)));
        EXPECT_TRUE(terminal.delegate.sent.isEmpty());
    }
}

TEST_F(WorkViewModelTest, AFolderWithAQuoteStartsInThatFolderAndRunsNothingElse)
{
    // The name holds a single quote and a $(...) substitution, to test the shell quoting.
    const QString folder = context.root() + QStringLiteral("/it's $(touch PWNED)");
    chooseFolder(folder);
    WorkViewModel model(services);
    RecordingTerminal terminal;
    model.startShell(terminal);
    ASSERT_EQ(terminal.starts.size(), 1);
    // The quote becomes '\'' (close, escaped quote, reopen), so the whole name stays one literal
    // word and the substitution is never run.
    EXPECT_EQ(terminal.starts[0].arguments.last(),
              QStringLiteral("cd '") + context.root() + QStringLiteral("/it'\\''s $(touch PWNED)' && exec zsh -l"));
}

TEST_F(WorkViewModelTest, ZshStartsThroughTheStandInOnlyWithoutStartupFiles)
{
    WorkViewModel model(services);
    RecordingTerminal bare;
    model.startShell(bare);
    ASSERT_EQ(bare.starts.size(), 1);
    // With no .zshrc in HOME, the start passes exactly one variable: ZDOTDIR pointing into the
    // container.
    ASSERT_TRUE(bare.starts[0].environment.has_value());
    ASSERT_EQ(bare.starts[0].environment->size(), 1);
    EXPECT_TRUE(bare.starts[0].environment->first().startsWith(QStringLiteral("ZDOTDIR=") + context.context().containerPath));

    // Once an empty .zshrc exists, the start passes no environment at all.
    QFile rc(context.context().homePath + QStringLiteral("/.zshrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.close();
    RecordingTerminal configured;
    model.startShell(configured);
    ASSERT_EQ(configured.starts.size(), 1);
    EXPECT_FALSE(configured.starts[0].environment.has_value());
}

TEST_F(WorkViewModelTest, StartWorkTypesTheInstructionWithTheGuidePath)
{
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    WorkViewModel model(services);
    EXPECT_FALSE(model.forceShowAsPlanned());
    EXPECT_FALSE(model.hasLaunchedBefore());
    QSignalSpy launched(&model, &WorkViewModel::hasLaunchedBeforeChanged);

    // On a first run, startWork sets hasLaunchedBefore, emits once and saves it to UserDefaults,
    // while forceShowAsPlanned stays false.
    model.startWork();
    EXPECT_TRUE(model.hasLaunchedBefore());
    EXPECT_EQ(launched.count(), 1);
    EXPECT_TRUE(UserDefaults::boolValue(QStringLiteral("hasLaunchedBefore"), false));
    EXPECT_FALSE(model.forceShowAsPlanned());

    // Two channel writes: the instruction plus the guide path and a newline, then a lone carriage
    // return at least 45 ms later.
    ASSERT_TRUE(waitUntil([&] { return channel.received.size() == 2; }));
    const QByteArray instruction = QStringLiteral("    아래 경로의 명세서를 기반으로 개발을 진행하세요.\n    ").toUtf8();
    EXPECT_EQ(instruction.size(), 78);
    // The instruction text is checked byte for byte and by its UTF-8 length.
    EXPECT_EQ(WorkViewModel::startOfWorkInstruction().toUtf8(), instruction);
    EXPECT_EQ(channel.received[0].bytes, instruction + guidePath().toUtf8() + "\n");
    EXPECT_EQ(channel.received[1].bytes, QByteArrayLiteral("\r"));
    EXPECT_GE(channel.received[1].atMs - channel.received[0].atMs, 45);
}

TEST_F(WorkViewModelTest, ThePromptAfterAnEarlierRunCarriesTheInstructionOnce)
{
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), true);
    WorkViewModel model(services);
    // After an earlier run, a new model starts with forceShowAsPlanned set.
    EXPECT_TRUE(model.forceShowAsPlanned());
    EXPECT_TRUE(model.hasLaunchedBefore());

    const QString approval = QStringLiteral("사용자가 승인했습니다.");
    // The first prompt takes the instruction as a prefix and clears the flag; the second goes out
    // plain.
    model.sendPrompt(approval);
    EXPECT_FALSE(model.forceShowAsPlanned());
    model.sendPrompt(QStringLiteral("next"));
    // Both texts are written at once and each carriage return follows later, so the fourth write
    // ends the wait.
    ASSERT_TRUE(waitUntil([&] { return channel.received.size() == 4; }));
    EXPECT_EQ(channel.received[0].bytes,
              (WorkViewModel::startOfWorkInstruction() + guidePath() + QStringLiteral("\n") + approval + QStringLiteral("\n")).toUtf8());
    EXPECT_EQ(channel.received[1].bytes, QByteArrayLiteral("next\n"));
}

TEST_F(WorkViewModelTest, WithoutAContainerNothingIsTyped)
{
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), true);
    WorkViewModel model(services);
    AppContext noContainer = context.context();
    noContainer.containerPath.clear();
    // With no container path there is no guide path, so both sendPrompt and startWork log and
    // write nothing.
    AppContext::setCurrent(noContainer);
    LogCapture log;
    model.sendPrompt(QStringLiteral("x"));
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    model.startWork();
    AppContext::setCurrent(context.context());
    EXPECT_EQ(log.count(QStringLiteral("[WorkViewModel] - Prompt File URL not found")), 2);
    // Neither flag moves: forceShowAsPlanned stays set, and hasLaunchedBefore stays false in
    // UserDefaults.
    EXPECT_TRUE(model.forceShowAsPlanned());
    EXPECT_FALSE(UserDefaults::boolValue(QStringLiteral("hasLaunchedBefore"), true));
    // Not even a carriage return follows.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(NativeTerminalService::carriageReturnDelayMs)));
    EXPECT_TRUE(channel.received.isEmpty());
}

TEST_F(WorkViewModelTest, TheCurrentTaskIsTheFirstInProgressThenOnHoldThenPlanned)
{
    using S = TaskStatus;
    struct Case {
        const char* name;
        QList<QList<TaskStatus>> plan;
        std::optional<qint64> expected;
    };
    // Going by the expected ids, tasks are numbered from 1 across milestones. In the first plan,
    // in-progress id 4 wins over planned id 2 and on-hold id 3.
    const QList<Case> cases = {
        {"in progress wins", {{S::completed, S::planned}, {S::onHold}, {S::inProgress, S::inProgress}}, 4},
        {"on hold before planned", {{S::planned}, {S::completed, S::onHold}}, 3},
        {"first planned", {{S::completed}, {S::planned, S::planned}}, 2},
        {"all completed", {{S::completed}, {S::completed}}, std::nullopt},
        {"no tasks", {{}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto task = currentTaskOf(projectOf(c.plan));
        EXPECT_EQ(task ? std::optional<qint64>(task->id) : std::nullopt, c.expected);
    }

    // The model follows the monitor: it starts with no current task, and picks the in-progress
    // task (id 2) once the changed plan arrives.
    WorkViewModel model(services);
    EXPECT_FALSE(model.currentTask());
    QSignalSpy changed(&model, &WorkViewModel::currentTaskChanged);
    writePlan(projectOf({{S::completed, S::planned}}));
    monitor.startTaskDashboardMonitoring();
    writePlan(projectOf({{S::completed, S::inProgress}}));
    ASSERT_TRUE(waitUntil([&] { return model.currentTask().has_value(); }));
    EXPECT_EQ(model.currentTask()->id, 2);
    EXPECT_GE(changed.count(), 1);
    // The same task is also exposed as a QVariant for QML.
    EXPECT_EQ(model.currentTaskValue().value<TaskItem>().id, 2);
}

TEST_F(WorkViewModelTest, TheSelectedTaskTakesATaskValueFromQml)
{
    WorkViewModel model(services);
    QSignalSpy changed(&model, &WorkViewModel::selectedTaskChanged);
    // A TaskItem wrapped in a QVariant sets the selection; an empty QVariant clears it, and each
    // change emits once.
    model.setSelectedTaskValue(QVariant::fromValue(task(5, TaskStatus::planned)));
    ASSERT_TRUE(model.selectedTask());
    EXPECT_EQ(model.selectedTask()->id, 5);
    model.setSelectedTaskValue(QVariant());
    EXPECT_FALSE(model.hasSelectedTask());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace orva::test

namespace orva::test {
namespace {

TEST_F(WorkViewModelTest, OnlyATerminalViewCanBeStarted)
{
    WorkViewModel model(services);
    QObject notATerminal;
    LogCapture log;
    // Objects that are not terminal views, null included, are refused and logged, and no process
    // is marked as running.
    EXPECT_FALSE(model.startShell(&notATerminal));
    EXPECT_FALSE(model.startShell(static_cast<QObject*>(nullptr)));
    EXPECT_EQ(log.count(QStringLiteral("[WorkViewModel] - Not a terminal view")), 2);
    EXPECT_FALSE(NativeTerminalService::shared().isProcessRunning());
}

TEST(PlanLoadMessage, SaysWhyInKoreanAndWhatIsShown)
{
    struct Case {
        TaskFileError error;
        bool showsLastGoodPlan;
        QString message;
    };
    // Every message is this head, a reason for the error kind, then one of two tails chosen by
    // showsLastGoodPlan.
    const QString head = QStringLiteral("작업 계획(Task.json)을 읽을 수 없습니다. ");
    const QString kept = QStringLiteral(" 마지막으로 읽은 계획을 그대로 보여줍니다.");
    const QString none = QStringLiteral(" 읽을 수 있는 계획이 저장되면 바로 보여줍니다.");
    // A 2^40-byte file reads 1.0 TB, and 8 MB plus one byte rounds to 8.0 MB against the same
    // limit. notRegularFile ignores its detail, while other details, markup included, pass through
    // unchanged.
    const QList<Case> cases = {
        {{TaskFileError::Kind::tooLarge, QStringLiteral("too large"), qint64(1) << 40}, true,
         head + QStringLiteral("파일이 너무 큽니다 (1.0 TB, 최대 8.0 MB).") + kept},
        {{TaskFileError::Kind::tooLarge, QStringLiteral("too large"), 8 * 1024 * 1024 + 1}, false,
         head + QStringLiteral("파일이 너무 큽니다 (8.0 MB, 최대 8.0 MB).") + none},
        {{TaskFileError::Kind::notRegularFile, QStringLiteral("it is a FIFO"), 0}, true,
         head + QStringLiteral("그 자리에 일반 파일이 아닌 것(폴더, FIFO 또는 장치)이 있습니다.") + kept},
        {{TaskFileError::Kind::unreadable, QStringLiteral("Permission denied"), 10}, false,
         head + QStringLiteral("파일을 열 수 없습니다: Permission denied.") + none},
        {{TaskFileError::Kind::invalid, QStringLiteral("Invalid JSON at byte offset 3: <b>x</b>"), 10}, true,
         head + QStringLiteral("올바른 작업 계획이 아닙니다: Invalid JSON at byte offset 3: <b>x</b>.") + kept},
        {{TaskFileError::Kind::invalid, QStringLiteral("The data is not valid UTF-8."), 10}, false,
         head + QStringLiteral("올바른 작업 계획이 아닙니다: The data is not valid UTF-8.") + none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planLoadMessage(c.error, c.showsLastGoodPlan), c.message);
    // Below 1024 the size is shown in bytes; 1536 / 1024 gives 1.5 KB; 300 MB is shown with no
    // decimal.
    EXPECT_EQ(readableSize(512), QStringLiteral("512 B"));
    EXPECT_EQ(readableSize(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(readableSize(300 * 1024 * 1024), QStringLiteral("300 MB"));
}

// The message follows the monitor: said when the plan there cannot be used,
// gone once a plan is read or the file is gone.
TEST_F(WorkViewModelTest, APlanThatCannotBeReadIsSaidAndTheLastGoodPlanStays)
{
    const QString plan = context.context().containerPath + QStringLiteral("/ZAVE/project/Task.json");
    WorkViewModel model(services);
    QSignalSpy messages(&model, &WorkViewModel::planLoadMessageChanged);
    EXPECT_TRUE(model.planLoadMessage().isEmpty());

    monitor.startTaskDashboardMonitoring();
    writePlan(projectOf({{TaskStatus::planned}}));
    ASSERT_TRUE(waitUntil([&] { return monitor.hasProject(); }));
    QFile::remove(plan);
    // A folder in place of the file gives the kept-plan message, while the monitor keeps the plan
    // and the current task stays.
    ASSERT_TRUE(QDir().mkpath(plan)); // a folder in its place
    ASSERT_TRUE(waitUntil([&] { return !model.planLoadMessage().isEmpty(); }));
    EXPECT_TRUE(model.planLoadMessage().contains(QStringLiteral("마지막으로 읽은 계획을 그대로 보여줍니다.")));
    EXPECT_TRUE(monitor.hasProject());
    EXPECT_TRUE(model.hasCurrentTask());
    EXPECT_GE(messages.count(), 1);

    // Once a readable plan is written again, the message goes back to empty.
    QDir(plan).removeRecursively();
    writePlan(projectOf({{TaskStatus::inProgress}}));
    EXPECT_TRUE(waitUntil([&] { return model.planLoadMessage().isEmpty(); }));
}

} // namespace
} // namespace orva::test

namespace orva::test {
namespace {

// A gate that remembers what it was handed.
class ScriptedGate : public ClaudeGateInbox {
public:
    // Only records what it is handed; it never types, so nothing reaches the channel or terminal
    // through it.
    void submit(const ClaudeInput& input) override { asked.append(input); }
    void startClaudeWhenReady() override { ++startsAsked; }
    QList<ClaudeInput> asked;
    int startsAsked = 0;
};

TEST_F(WorkViewModelTest, EveryStartOfClaudeAfterTheFirstCarriesTheInstructionNext)
{
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    chooseFolder(context.root() + QStringLiteral("/Project"));
    WorkViewModel model(services);
    RecordingTerminal first;
    // The first start uses the saved default, which is false here, so the flag stays unset.
    model.startShell(first);
    EXPECT_FALSE(model.forceShowAsPlanned()) << "the first start keeps the flag as the default says";
    ASSERT_TRUE(waitUntil([&] { return !first.delegate.sent.isEmpty(); }));

    // A folder chosen through the banner starts the terminal again.
    QSignalSpy flagged(&model, &WorkViewModel::forceShowAsPlannedChanged);
    RecordingTerminal second;
    // Any later start sets the flag once, so the next prompt carries the instruction.
    model.startShell(second);
    EXPECT_TRUE(model.forceShowAsPlanned());
    EXPECT_EQ(flagged.count(), 1);
    model.sendPrompt(QStringLiteral("승인"));
    EXPECT_FALSE(model.forceShowAsPlanned());
    ASSERT_FALSE(channel.received.isEmpty());
    EXPECT_EQ(channel.received[0].bytes,
              (WorkViewModel::startOfWorkInstruction() + guidePath() + QStringLiteral("\n승인\n")).toUtf8());

    // The gate started claude again in a running shell: the flag set.
    LogCapture log;
    // A restart of claude within a running shell sets the flag again and logs it.
    model.claudeStartedAgain();
    EXPECT_TRUE(model.forceShowAsPlanned());
    EXPECT_TRUE(log.contains(QStringLiteral("[WorkViewModel] - Starting claude again")));
    ASSERT_TRUE(waitUntil([&] { return channel.received.size() == 2; }));
}

// With a gate, the start command is the gate's to type, half a second after
// the shell's start; without one, the model types it then.
TEST_F(WorkViewModelTest, WithAGateTheStartCommandIsTheGates)
{
    WorkViewModel model(services);
    ScriptedGate gate;
    model.setClaudeGate(&gate);
    RecordingTerminal terminal;
    // With a gate set, the model asks the gate to start claude instead of typing the command
    // itself.
    model.startShell(terminal);
    ASSERT_TRUE(waitUntil([&] { return gate.startsAsked == 1; }));
    EXPECT_TRUE(terminal.delegate.sent.isEmpty());
    // Cleared here so the model holds no pointer to the gate once the gate goes out of scope.
    model.clearClaudeGate(&gate);
}

TEST_F(WorkViewModelTest, WithAGateInputsGoToItAndTheirTextIsComposedWhenTyped)
{
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), true);
    WorkViewModel model(services);
    ScriptedGate gate;
    model.setClaudeGate(&gate);
    ASSERT_TRUE(model.forceShowAsPlanned());

    // Each input goes to the gate as a ClaudeInput. Nothing is written to the channel, and the
    // flag stays set until the gate reports a read.
    model.startWork();
    model.sendPrompt(QStringLiteral("승인"));
    model.sendPrompt(QStringLiteral("승인"), 7);
    EXPECT_EQ(gate.asked, (QList<ClaudeInput>{ClaudeInput::startWork(), ClaudeInput::withPrompt(QStringLiteral("승인")),
                                              ClaudeInput::withPrompt(QStringLiteral("승인"), 7)}));
    EXPECT_NE(gate.asked[1], gate.asked[2]) << "the same text for a task is another press";
    EXPECT_TRUE(channel.received.isEmpty());
    EXPECT_TRUE(model.forceShowAsPlanned());

    // The gate asks for each text as it types it: the instruction first
    // while one is due. Asking changes nothing (a text cut short is typed
    // again the same); once claude has read it, the instruction is no
    // longer due, and work counts as started once its instruction is read.
    const QString withInstruction = WorkViewModel::startOfWorkInstruction() + guidePath() + QStringLiteral("\n승인");
    // textToType only composes: asking twice gives the same instruction-prefixed text and leaves
    // the flag set.
    EXPECT_EQ(model.textToType(ClaudeInput::withPrompt(QStringLiteral("승인"))), withInstruction);
    EXPECT_EQ(model.textToType(ClaudeInput::withPrompt(QStringLiteral("승인"))), withInstruction);
    EXPECT_TRUE(model.forceShowAsPlanned());
    // textRead clears the flag, so the next text, here for task 7, is the bare prompt.
    model.textRead(ClaudeInput::withPrompt(QStringLiteral("승인")));
    EXPECT_FALSE(model.forceShowAsPlanned());
    EXPECT_EQ(model.textToType(ClaudeInput::withPrompt(QStringLiteral("승인"), 7)), QStringLiteral("승인"));
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), false);
    WorkViewModel fresh(services);
    // On a first run, the start-of-work text is the instruction and guide path with no trailing
    // newline.
    EXPECT_EQ(fresh.textToType(ClaudeInput::startWork()), WorkViewModel::startOfWorkInstruction() + guidePath());
    EXPECT_FALSE(fresh.hasLaunchedBefore()) << "work started before its instruction was read";
    // hasLaunchedBefore is set and saved only when the gate reports the text as read.
    fresh.textRead(ClaudeInput::startWork());
    EXPECT_TRUE(fresh.hasLaunchedBefore());
    EXPECT_TRUE(UserDefaults::boolValue(QStringLiteral("hasLaunchedBefore"), false));
    EXPECT_TRUE(channel.received.isEmpty()) << "nothing goes through the channel while a gate is in place";

    // Another gate took over: clearing the old one leaves the new one.
    ScriptedGate newer;
    // clearClaudeGate acts only on the gate currently held, so clearing the old one keeps the
    // newer one.
    model.setClaudeGate(&newer);
    model.clearClaudeGate(&gate);
    EXPECT_EQ(model.claudeGate(), &newer);
    model.clearClaudeGate(&newer);
    EXPECT_EQ(model.claudeGate(), nullptr);
    // Without one, through the channel again.
    model.sendPrompt(QStringLiteral("y"));
    ASSERT_TRUE(waitUntil([&] { return channel.received.size() == 2; }));
}

} // namespace
} // namespace orva::test
