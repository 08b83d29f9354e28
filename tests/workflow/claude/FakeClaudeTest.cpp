// The fake `claude` itself. End-to-end tests drive its interactive mode through
// the terminal, so it must play the development guide shipped in resources/
// (CLAUDE_DEV.md) the way a real `claude` is asked to: every plan it writes is
// read by the strict reader, only the task it works on changes, only in the
// three keys the guide allows, and every state it writes is a row of the
// guide's status table.
#include "ClaudeMoments.h"
#include "ClaudeTestSupport.h"
#include "TerminalRun.h"

#include "fakes/FakeCalls.h"
#include "model/ProjectModel.h"
#include "support/TempContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <optional>

using namespace orva;
using namespace orva::test;

namespace {

const QString kInstruction = QStringLiteral("    아래 경로의 명세서를 기반으로 개발을 진행하세요.\n    ");
const QString kApproval = QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.");
const QString kGoOn = QStringLiteral("다음 테스크 진행");
const QString kBuildStep = QStringLiteral("Xcode에서 ⌘ + R을 누르면 오류 없이 빌드되고 앱이 실행된다");

// A fix request as the work screen composes it from the checklist.
QString fixRequest(const QString& title)
{
    return QStringLiteral("[%1] 작업에서 문제가 발생했습니다.\n\n❌ 화면이 보인다\n→ 이 기능을 수정해주세요.\n\n"
                          "[추가 설명]\n화면이 비어 있어요")
        .arg(title);
}

// The guide's replies (their first lines).
QString handedOver(const QString& titleUx)
{
    return QStringLiteral("✅ %1 작업을 마쳤어요.\n").arg(titleUx);
}
QString fixed(const QString& titleUx)
{
    return QStringLiteral("🔧 요청하신 부분을 고쳤어요.\n") + handedOver(titleUx);
}
QString approved(const QString& titleUx, const QString& nextTitleUx)
{
    return QStringLiteral("🎉 %1 작업이 완료되었어요.\n\nXcode에서 빌드(⌘ + B)가 되는지 확인한 다음, '다음 테스크 진행'을 "
                          "붙여 넣거나 '시작하기'를 누르면 다음 작업인 '%2'을(를) 시작할게요.\n")
        .arg(titleUx, nextTitleUx);
}
QString waiting(const QString& titleUx)
{
    return QStringLiteral("'%1' 작업이 테스트를 기다리고 있어요. 왼쪽 카드의 '테스트 시작하기'를 눌러 확인해 주세요.\n")
        .arg(titleUx);
}
const QString kNothingWaiting = QStringLiteral("승인을 기다리는 작업이 없어요.\n");
QString notStartedYet(const QString& titleUx)
{
    return QStringLiteral("'%1' 작업은 아직 시작하지 않아서 고칠 부분이 없어요. 차례가 오면 그때 만들게요.\n").arg(titleUx);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QList<TaskItem> tasksOf(const Project& project)
{
    QList<TaskItem> tasks;
    for (const Milestone& milestone : project.milestones)
        tasks << milestone.tasks;
    return tasks;
}

// One letter per task: P planned/pending, I inProgress/pending, C onHold/checking,
// R onHold/ready, D completed/checked, ? anything else.
QString letters(const Project& project)
{
    QString text;
    for (const TaskItem& task : tasksOf(project)) {
        const std::pair<TaskStatus, TestStatus> state{task.status, task.testStatus};
        if (state == std::pair{TaskStatus::planned, TestStatus::pending})
            text += u'P';
        else if (state == std::pair{TaskStatus::inProgress, TestStatus::pending})
            text += u'I';
        else if (state == std::pair{TaskStatus::onHold, TestStatus::checking})
            text += u'C';
        else if (state == std::pair{TaskStatus::onHold, TestStatus::ready})
            text += u'R';
        else if (state == std::pair{TaskStatus::completed, TestStatus::checked})
            text += u'D';
        else
            text += u'?';
    }
    return text;
}

std::optional<Project> decoded(const QByteArray& json)
{
    QString error;
    const auto wrapper = decodeProjectWrapper(json, &error);
    EXPECT_TRUE(wrapper.has_value()) << error.toStdString() << "\n" << json.toStdString();
    return wrapper ? std::optional<Project>(wrapper->project) : std::nullopt;
}

std::optional<Project> readPlan(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return std::nullopt;
    }
    return decoded(file.readAll());
}

// The plan with the three keys the work may change put back to a new plan's values.
Project withoutWork(Project project)
{
    for (Milestone& milestone : project.milestones) {
        for (TaskItem& task : milestone.tasks) {
            task.status = TaskStatus::planned;
            task.testStatus = TestStatus::pending;
            task.detail.modifiedFiles.clear();
        }
    }
    return project;
}

// The (status, testStatus) rows of the status table of the development guide.
QList<std::pair<TaskStatus, TestStatus>> guideRows()
{
    QList<std::pair<TaskStatus, TestStatus>> rows;
    QFile guide(builtResourcesPath() + QStringLiteral("/CLAUDE_DEV.md"));
    EXPECT_TRUE(guide.open(QIODevice::ReadOnly)) << guide.fileName().toStdString();
    const QRegularExpression row(QStringLiteral("^\\|[^|]*\\| \"(\\w+)\" \\| \"(\\w+)\" \\|"));
    for (const QByteArray& line : guide.readAll().split('\n')) {
        const auto match = row.match(QString::fromUtf8(line));
        const auto status = taskStatusFromString(match.captured(1));
        const auto test = testStatusFromString(match.captured(2));
        if (match.hasMatch() && status && test)
            rows.append({*status, *test});
    }
    return rows;
}

// Writes the plan at `path` with every task put in the state its letter names;
// a task that was worked on lists a file.
void writePlan(const QString& path, const Project& plan, const QString& states)
{
    ProjectWrapper wrapper{plan};
    qsizetype at = 0;
    for (Milestone& milestone : wrapper.project.milestones) {
        for (TaskItem& task : milestone.tasks) {
            switch (states.at(at++).unicode()) {
            case 'P': task.status = TaskStatus::planned; task.testStatus = TestStatus::pending; break;
            case 'I': task.status = TaskStatus::inProgress; task.testStatus = TestStatus::pending; break;
            case 'C': task.status = TaskStatus::onHold; task.testStatus = TestStatus::checking; break;
            case 'R': task.status = TaskStatus::onHold; task.testStatus = TestStatus::ready; break;
            case 'H': task.status = TaskStatus::onHold; task.testStatus = TestStatus::pending; break;
            case 'D': task.status = TaskStatus::completed; task.testStatus = TestStatus::checked; break;
            }
            task.detail.modifiedFiles = task.status == TaskStatus::planned ? QStringList()
                                                                           : QStringList{QStringLiteral("App/App/Earlier.swift")};
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(encodeProjectWrapper(wrapper));
}

// A workspace with the plan the fake writes for the task-plan prompt.
struct Workspace {
    explicit Workspace(const FakeMachine& machine)
        : container(machine.path(QStringLiteral("container")))
        , project(container + QStringLiteral("/ZAVE/project"))
        , taskJson(project + QStringLiteral("/Task.json"))
        , folder(machine.path(QStringLiteral("My App")))
    {
        QDir().mkpath(project);
        QDir().mkpath(folder);
        QProcess plan;
        plan.setProcessEnvironment(machine.search.environment);
        plan.setWorkingDirectory(container);
        plan.start(fakeClaudePath(), {QStringLiteral("-p"), QStringLiteral("-c"),
                                      QStringLiteral("... and create 'Task.json' in @ZAVE/project."),
                                      QStringLiteral("--dangerously-skip-permissions")});
        EXPECT_TRUE(plan.waitForFinished(kWaitDeadlineMs));
    }
    QString guide() const { return project + QStringLiteral("/CLAUDE_DEV.md"); }

    QString container, project, taskJson, folder;
};

// The fake's environment with its start quickened: raw mode and the first
// draw within a moment (the tests of the start itself use the defaults).
QProcessEnvironment quickStart(const FakeMachine& machine, const QStringList& extra = {})
{
    QProcessEnvironment environment = machine.search.environment;
    environment.insert(QStringLiteral("FAKE_CLAUDE_RAW_DELAY"), QStringLiteral("0.05"));
    environment.insert(QStringLiteral("FAKE_CLAUDE_DRAW_DELAY"), QStringLiteral("0.1"));
    for (const QString& variable : extra) {
        const qsizetype equals = variable.indexOf(u'=');
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    return environment;
}

// One interactive `claude` in the project folder, in a terminal of its own,
// typed to once its prompt is ready: the text (its lines joined by line
// feeds), then a carriage return.
class Session {
public:
    Session(const FakeMachine& machine, const QString& folder)
        : claude_({fakeClaudePath(), QStringLiteral("--dangerously-skip-permissions")}, quickStart(machine), folder)
    {
        EXPECT_TRUE(claude_.waitFor([this] { return claude_.screen().isReadyPrompt(); }))
            << "no ready prompt:\n" << claude_.text().toStdString();
        EXPECT_TRUE(claude_.shows("fake-claude: ready"));
        mark_ = claude_.text().size();
    }
    void type(const QString& text) { claude_.type((text + u'\r').toUtf8()); }
    // Types `message` and waits for `reply`; then asks a question, whose answer
    // comes only once everything the message set off is done. Everything
    // printed before that answer must be the reply and nothing else.
    bool exchange(const QString& message, const QString& reply)
    {
        type(message);
        if (!waitFor(reply.toUtf8()))
            return false;
        type(QStringLiteral("지금 어디까지 했나요?"));
        if (!waitFor(kAnswer))
            return false;
        const QByteArray output = claude_.text();
        const qsizetype answer = output.indexOf(kAnswer, mark_);
        QByteArray said = output.mid(mark_, answer - mark_);
        mark_ = answer + kAnswer.size();
        EXPECT_TRUE(said.contains(reply.toUtf8()));
        said.replace(reply.toUtf8(), QByteArray());
        for (const char* other : {"✅", "🎉", "🔧", "기다리고 있어요", "모두 마쳤어요", "작업이 없어요", "no plan"})
            EXPECT_FALSE(said.contains(other)) << "more was said than \"" << reply.toStdString() << "\":\n"
                                              << output.toStdString();
        return true;
    }
    QByteArray output() const { return claude_.text(); }
    bool finish()
    {
        type(QStringLiteral("/exit"));
        return claude_.waitForExit() && claude_.exitStatus() == 0;
    }

private:
    static inline const QByteArray kAnswer = QByteArrayLiteral("네, 계획대로 진행하고 있어요.\n");

    // Waits until `text` has been printed since the last exchange.
    bool waitFor(const QByteArray& text)
    {
        const bool found = claude_.waitFor([&] { return claude_.text().indexOf(text, mark_) >= 0; });
        if (!found)
            ADD_FAILURE() << "nothing like \"" << text.toStdString() << "\" in:\n"
                          << claude_.text().mid(mark_).toStdString();
        return found;
    }

    TerminalRun claude_;
    qsizetype mark_ = 0;
};

// The plans the interactive calls wrote, in order.
QList<QByteArray> writtenPlans(const FakeMachine& machine)
{
    QList<QByteArray> plans;
    for (const FakeCall& call : fakeCallsOfKind(machine.logFile, QStringLiteral("interactive")))
        plans << call.plans;
    return plans;
}

// Checks the plans written since `from` against the guide and the new plan,
// and returns them as letters.
QStringList checkedWrites(const FakeMachine& machine, qsizetype from, const Project& newPlan)
{
    static const auto rows = guideRows();
    EXPECT_GE(rows.size(), 5);
    QStringList states;
    const QList<QByteArray> plans = writtenPlans(machine);
    for (qsizetype i = from; i < plans.size(); ++i) {
        const auto plan = decoded(plans[i]);
        if (!plan)
            return states;
        EXPECT_EQ(withoutWork(*plan), newPlan) << "a write changed more than status, testStatus and modifiedFiles";
        for (const TaskItem& task : tasksOf(*plan)) {
            EXPECT_TRUE(rows.contains(std::pair{task.status, task.testStatus}))
                << "task " << task.id << ": " << toString(task.status).toStdString() << " / "
                << toString(task.testStatus).toStdString() << " is no row of the guide";
            if (task.status == TaskStatus::inProgress || task.status == TaskStatus::onHold) {
                EXPECT_FALSE(task.detail.modifiedFiles.isEmpty()) << "task " << task.id << " lists no files";
            }
        }
        states << letters(*plan);
    }
    return states;
}

} // namespace

TEST(FakeClaude, TheTaskPlanPromptWritesANewPlan)
{
    FakeMachine machine;
    const Workspace workspace(machine);
    const auto plan = readPlan(workspace.taskJson);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->milestones.size(), 2);
    const QList<TaskItem> tasks = tasksOf(*plan);
    ASSERT_EQ(tasks.size(), 3);
    for (const TaskItem& task : tasks) {
        SCOPED_TRACE(task.id);
        EXPECT_EQ(task.status, TaskStatus::planned);
        EXPECT_EQ(task.testStatus, TestStatus::pending);
        EXPECT_TRUE(task.detail.modifiedFiles.isEmpty());
        ASSERT_GE(task.detail.checklistUx.size(), 2);
        EXPECT_LE(task.detail.checklistUx.size(), 5);
        EXPECT_EQ(task.detail.checklistUx.first(), kBuildStep);
    }
    EXPECT_EQ(withoutWork(*plan), *plan);
}

TEST(FakeClaude, InteractiveModePlaysTheDevelopmentGuide)
{
    FakeMachine machine;
    const Workspace workspace(machine);
    const auto newPlan = readPlan(workspace.taskJson);
    ASSERT_TRUE(newPlan);
    const QString start = kInstruction + workspace.guide();
    const QString first = QStringLiteral("Set up the project");
    const QString last = QStringLiteral("Build the main screen");
    const QString ux1 = QStringLiteral("프로젝트 준비"), ux2 = QStringLiteral("데이터 모델 만들기"),
                  ux3 = QStringLiteral("메인 화면 만들기");
    struct Step {
        const char* name;
        QString message;
        QString reply;
        QStringList writes; // the plan after each write, as letters
    };
    const QList<Step> steps = {
        {"start of work", start, handedOver(ux1), {"IPP", "CPP", "RPP"}},
        {"going on while the test is open", kGoOn, waiting(ux1), {}},
        {"a second start of work while the test is open", start, waiting(ux1), {}},
        {"fix request", fixRequest(first), fixed(ux1), {"IPP", "CPP", "RPP"}},
        {"a fix request for a task not built yet while another waits", fixRequest(last), notStartedYet(ux3), {}},
        {"approval waits", kApproval, approved(ux1, ux2), {"DPP"}},
        {"a second approval finds nothing waiting", kApproval, kNothingWaiting, {}},
        {"a fix request for a task not built yet", fixRequest(last), notStartedYet(ux3), {}},
        {"the words to go on", kGoOn, handedOver(ux2), {"DIP", "DCP", "DRP"}},
        {"fix request for a completed task", fixRequest(first), fixed(ux1), {"IPP", "CPP", "RPP"}},
        {"approval again", kApproval, approved(ux1, ux2), {"DPP"}},
        {"other words to go on", QStringLiteral("다음 작업"), handedOver(ux2), {"DIP", "DCP", "DRP"}},
        {"approval", kApproval, approved(ux2, ux3), {"DDP"}},
        {"the last task", kGoOn, handedOver(ux3), {"DDI", "DDC", "DDR"}},
        {"the last approval", kApproval, QStringLiteral("🎉 모든 작업이 끝났어요! FakeApp의 첫 번째 버전이 완성되었습니다."),
         {"DDD"}},
        {"going on with nothing left", kGoOn, QStringLiteral("계획한 작업을 모두 마쳤어요."), {}},
        {"approval with nothing waiting", kApproval, QStringLiteral("승인을 기다리는 작업이 없어요."), {}},
    };

    Session claude(machine, workspace.folder);
    qsizetype written = 0;
    QList<QStringList> filesSeen(3);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(claude.exchange(step.message, step.reply));
        const QStringList writes = checkedWrites(machine, written, *newPlan);
        EXPECT_EQ(writes.join(u' ').toStdString(), step.writes.join(u' ').toStdString());
        written += writes.size();
        // A task's files stay listed once it was worked on, across its rounds.
        for (const QByteArray& json : writtenPlans(machine).mid(written - writes.size())) {
            const auto plan = decoded(json);
            ASSERT_TRUE(plan);
            const QList<TaskItem> tasks = tasksOf(*plan);
            ASSERT_EQ(tasks.size(), 3);
            for (int i = 0; i < 3; ++i) {
                if (!filesSeen[i].isEmpty()) {
                    EXPECT_EQ(tasks[i].detail.modifiedFiles, filesSeen[i]) << "task " << i + 1;
                }
                filesSeen[i] = tasks[i].detail.modifiedFiles;
            }
        }
    }
    const auto finished = readPlan(workspace.taskJson);
    ASSERT_TRUE(finished);
    EXPECT_EQ(letters(*finished).toStdString(), "DDD");
    EXPECT_EQ(QDir(workspace.project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Task.json"), QStringLiteral("Task.md")}))
        << "the file written beside the plan is left behind";
    ASSERT_TRUE(claude.finish());

    const QList<FakeCall> calls = fakeCallsOfKind(machine.logFile, QStringLiteral("interactive"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].cwd, workspace.folder);
    EXPECT_EQ(calls[0].arguments, QStringList{QStringLiteral("--dangerously-skip-permissions")});
    EXPECT_EQ(calls[0].stdinKind, QStringLiteral("tty"));
    ASSERT_GE(calls[0].lines.size(), 2);
    EXPECT_EQ(calls[0].lines[1], QStringLiteral("    ") + workspace.guide());
}

// A new session (a new terminal, or the application started again) resumes
// from the plan on disk, or handles the message typed after the guide's path.
TEST(FakeClaude, ANewSessionResumesFromThePlan)
{
    const QString ux1 = QStringLiteral("프로젝트 준비"), ux2 = QStringLiteral("데이터 모델 만들기"),
                  ux3 = QStringLiteral("메인 화면 만들기");
    struct Case {
        const char* name;
        const char* before; // as letters; H is onHold with "pending"
        QString after;      // what follows the guide's path, if anything
        QString reply;
        QStringList writes;
    };
    const QList<Case> cases = {
        {"a new plan", "PPP", {}, handedOver(ux1), {"IPP", "CPP", "RPP"}},
        {"a task in progress", "DIP", {}, handedOver(ux2), {"DCP", "DRP"}},
        {"a task being checked", "DCP", {}, handedOver(ux2), {"DCP", "DRP"}},
        {"a task waiting for its test", "DRP", {}, waiting(ux2), {}},
        {"a task on hold", "DHP", {}, handedOver(ux2), {"DIP", "DCP", "DRP"}},
        {"every task completed", "DDD", {}, QStringLiteral("계획한 작업을 모두 마쳤어요."), {}},
        {"an approval after the path", "DRP", kApproval, approved(ux2, ux3), {"DDP"}},
        {"a fix request after the path", "DDP", fixRequest(QStringLiteral("Model the data")), fixed(ux2),
         {"DIP", "DCP", "DRP"}},
        // Only a task handed over for its test is approved; an unfinished one is not.
        {"an approval while a task is in progress", "DIP", kApproval, kNothingWaiting, {}},
        {"an approval while a task is checked", "DCP", kApproval, kNothingWaiting, {}},
        {"an approval of a task on hold without its test", "DHP", kApproval, kNothingWaiting, {}},
        {"an approval with nothing begun", "PPP", kApproval, kNothingWaiting, {}},
        // A task not built yet is not fixed, and the active one stays.
        {"a fix request for a task not built yet", "DRP", fixRequest(QStringLiteral("Build the main screen")),
         notStartedYet(ux3), {}},
        {"a fix request for a task not built yet, nothing active", "DDP",
         fixRequest(QStringLiteral("Build the main screen")), notStartedYet(ux3), {}},
        // The words to go on continue the active task and never start another.
        {"going on while a task is in progress", "DIP", kGoOn, handedOver(ux2), {"DCP", "DRP"}},
        {"going on while a task is checked", "DCP", kGoOn, handedOver(ux2), {"DCP", "DRP"}},
        {"going on while a task is on hold", "DHP", kGoOn, handedOver(ux2), {"DIP", "DCP", "DRP"}},
        {"going on while a test is open", "DRP", kGoOn, waiting(ux2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        const Workspace workspace(machine);
        const auto newPlan = readPlan(workspace.taskJson);
        ASSERT_TRUE(newPlan);
        writePlan(workspace.taskJson, *newPlan, QString::fromLatin1(c.before));
        const QByteArray before = fileBytes(workspace.taskJson);
        Session claude(machine, workspace.folder);
        QString message = kInstruction + workspace.guide();
        if (!c.after.isEmpty())
            message += u'\n' + c.after;
        ASSERT_TRUE(claude.exchange(message, c.reply));
        ASSERT_TRUE(claude.finish());
        EXPECT_EQ(checkedWrites(machine, 0, *newPlan).join(u' ').toStdString(), c.writes.join(u' ').toStdString());
        EXPECT_FALSE(claude.output().contains("fake-claude: no plan"));
        if (c.writes.isEmpty()) {
            EXPECT_EQ(fileBytes(workspace.taskJson), before) << "the plan changed";
        }
    }
}

// ---- The terminal, as the real claude was measured to use it

namespace {

using Question = ClaudeScreen::Question;

const QByteArray kUp = QByteArrayLiteral("\x1b[A");
const QByteArray kDown = QByteArrayLiteral("\x1b[B");

// The fake started in a terminal of its own.
QStringList claudeCommand(bool skipPermissions = true)
{
    QStringList command{fakeClaudePath()};
    if (skipPermissions)
        command << QStringLiteral("--dangerously-skip-permissions");
    return command;
}

// The interactive calls' messages, in order.
QStringList sentMessages(const FakeMachine& machine)
{
    QStringList messages;
    for (const FakeCall& call : fakeCallsOfKind(machine.logFile, QStringLiteral("interactive")))
        messages << call.messages;
    return messages;
}

bool ended(const FakeMachine& machine, pid_t pid)
{
    for (const FakeCall& call : fakeCallsOfKind(machine.logFile, QStringLiteral("interactive"))) {
        if (call.pid == pid)
            return call.doneOrder >= 0;
    }
    return false;
}

// The modes the real claude sets: no line editing, echo, signals from keys,
// carriage returns turned into line feeds, flow control or extended keys;
// its output still processed, line feeds sent as CR LF.
void expectClaudeModes(const termios& modes)
{
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(modes.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(modes.c_oflag & (OPOST | ONLCR), static_cast<tcflag_t>(OPOST | ONLCR));
}

// The modes are those the terminal had before the fake started.
void expectModesBack(const TerminalRun& run)
{
    const termios now = run.modes(), before = run.modesAtStart();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
}

std::string rowsOf(const TerminalRun& run)
{
    std::string text;
    for (const std::string& row : run.rows())
        text += "|" + row + "\n";
    return text + "cursor " + std::to_string(run.cursorX()) + "," + std::to_string(run.cursorY());
}

// Clears the box and sends a last message, so every key typed before has
// been handled once it is logged.
void sendLast(TerminalRun& claude, const FakeMachine& machine)
{
    claude.type(QByteArrayLiteral("\x15last\r"));
    EXPECT_TRUE(claude.waitFor([&] {
        const QStringList messages = sentMessages(machine);
        return !messages.isEmpty() && messages.last() == QStringLiteral("last");
    })) << rowsOf(claude);
}

double secondsSince(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

// Raw mode after a while, the first screen later still, never earlier than
// set (a busy machine only makes them later); nothing is written before.
TEST(FakeClaude, TurnsTheTerminalRawAndDrawsItsFirstScreenLater)
{
    struct Case {
        const char* name;
        QStringList variables;
        const char* start; // the start file's line, if any
        double raw, draw;  // the least seconds from the start to raw mode, and from raw mode to the draw
    };
    const QList<Case> cases = {
        {"as 2.1.346 was measured", {}, nullptr, 0.02, 0.12},
        {"as 2.1.197 was measured", {QStringLiteral("FAKE_CLAUDE_VERSION=2.1.197")}, nullptr, 0.3, 1.0},
        {"as set", {QStringLiteral("FAKE_CLAUDE_RAW_DELAY=0.6"), QStringLiteral("FAKE_CLAUDE_DRAW_DELAY=0.2")}, nullptr,
         0.6, 0.2},
        {"a slow start", {}, "slow", 0.02, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        QProcessEnvironment environment = machine.search.environment;
        for (const QString& variable : c.variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        if (c.start) {
            const QString file = machine.path(QStringLiteral("claude.start"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(c.start) + '\n');
            out.close();
            environment.insert(QStringLiteral("FAKE_CLAUDE_START_FILE"), file);
        }
        QElapsedTimer clock;
        clock.start();
        TerminalRun claude(claudeCommand(), environment, machine.home);
        ASSERT_TRUE(claude.started());
        ASSERT_TRUE(claude.waitFor([&] { return claude.raw(); }));
        const double raw = secondsSince(clock);
        EXPECT_GE(raw, c.raw);
        EXPECT_TRUE(claude.output().isEmpty()) << "written before raw mode: " << claude.output().toStdString();
        expectClaudeModes(claude.modes());
        ASSERT_TRUE(claude.waitFor([&] { return !claude.output().isEmpty(); }));
        EXPECT_GE(secondsSince(clock) - raw, c.draw);
        ASSERT_TRUE(claude.waitFor([&] { return claude.screen().isReadyPrompt(); })) << rowsOf(claude);
        EXPECT_TRUE(claude.shows("fake-claude: ready"));
        expectClaudeModes(claude.modes());
    }
}

// Keys typed once the terminal is raw but before the first draw land in the
// box, blanks at its start dropped, line feeds and carriage returns dropped,
// and are never sent.
TEST(FakeClaude, KeysBeforeTheFirstDrawStayInTheBoxUnsent)
{
    struct Case {
        const char* name;
        QByteArray keys;
        ClaudeScreen box;
    };
    const QList<Case> cases = {
        {"the recorded keys", QByteArrayLiteral("   early text\n\r"), boxWith("early text")},
        {"lines run together", QByteArrayLiteral("one\ntwo\r"), boxWith("onetwo")},
        {"escape sequences dropped", QByteArrayLiteral("\x1b[B kept\x1b[A"), boxWith("kept")},
        {"wide characters", QByteArrayLiteral(" 한글 text"), boxWith("한글 text")},
        {"nothing typed", QByteArray(), readyPrompt()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        QProcessEnvironment environment = machine.search.environment;
        environment.insert(QStringLiteral("FAKE_CLAUDE_RAW_DELAY"), QStringLiteral("0.05"));
        // Time to type on a busy machine before the draw.
        environment.insert(QStringLiteral("FAKE_CLAUDE_DRAW_DELAY"), QStringLiteral("2"));
        TerminalRun claude(claudeCommand(), environment, machine.home);
        ASSERT_TRUE(claude.waitFor([&] { return claude.raw(); }));
        claude.type(c.keys);
        ASSERT_TRUE(claude.output().isEmpty()) << "drawn before the keys were typed";
        EXPECT_TRUE(claude.waitFor([&] { return claude.screen() == c.box; }))
            << describe(claude.screen()) << "\n" << rowsOf(claude);
        sendLast(claude, machine);
        EXPECT_EQ(sentMessages(machine), QStringList{QStringLiteral("last")});
    }
}

// At the ready prompt: what the box shows as keys come, what is sent, and
// what the log holds of it.
TEST(FakeClaude, TypingAtThePromptSendsWholeMessages)
{
    struct Case {
        const char* name;
        QByteArray keys;
        ClaudeScreen box; // once the keys are handled
        QStringList sent;
        std::vector<std::string> shown; // rows printed for what was sent, one after the other
    };
    const QString ellipsis = QStringLiteral("…");
    const QList<Case> cases = {
        {"a carriage return sends", QByteArrayLiteral("hello\r"), readyPrompt(), {QStringLiteral("hello")},
         {"❯ hello"}},
        {"text stays until sent", QByteArrayLiteral("hello"), boxWith("hello"), {}, {}},
        {"a line feed starts a new line", QByteArrayLiteral("first\nsecond"), boxWith("…second"), {}, {}},
        {"a message of lines", QByteArrayLiteral("first\nsecond\r"), readyPrompt(),
         {QStringLiteral("first\nsecond")}, {"❯ first", "  second"}},
        {"an empty last line does not make the box look empty", QByteArrayLiteral("first\n"), boxWith("…"), {}, {}},
        {"line feeds at the end dropped, blanks at the start kept", QByteArrayLiteral("  indented\n\n\r"),
         readyPrompt(), {QStringLiteral("  indented")}, {"❯   indented"}},
        {"DEL deletes", QByteArrayLiteral("abc\x7f\x7f" "d\r"), readyPrompt(), {QStringLiteral("ad")}, {}},
        {"DEL deletes a line feed", QByteArrayLiteral("ab\n\x7f" "c"), boxWith("abc"), {}, {}},
        {"Ctrl+U empties the box", QByteArrayLiteral("abc\x15xyz\r"), readyPrompt(), {QStringLiteral("xyz")}, {}},
        {"Ctrl+C empties the box", QByteArrayLiteral("abc\x03"), readyPrompt(), {}, {}},
        {"nothing to send", QByteArrayLiteral("\r\n\r"), boxWith("…"), {}, {}},
        {"escape sequences ignored", QByteArrayLiteral("a\x1b[Db\x1bOAc\x1b[1;5C\r"), readyPrompt(),
         {QStringLiteral("abc")}, {}},
        {"a paste keeps its carriage returns", QByteArrayLiteral("\x1b[200~one\rtwo\x1b[201~\r"), readyPrompt(),
         {QStringLiteral("one\ntwo")}, {"❯ one", "  two"}},
        {"wide characters", QByteArrayLiteral("한글 메시지"), boxWith("한글 메시지"), {}, {}},
        {"two messages", QByteArrayLiteral("one\rtwo\r"), readyPrompt(), {QStringLiteral("one"), QStringLiteral("two")},
         {"❯ one", "", "❯ two"}},
    };
    FakeMachine machine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(machine.logFile);
        TerminalRun claude(claudeCommand(), quickStart(machine), machine.home);
        ASSERT_TRUE(claude.waitFor([&] { return claude.screen().isReadyPrompt(); })) << rowsOf(claude);
        claude.type(c.keys);
        EXPECT_TRUE(claude.waitFor([&] { return sentMessages(machine) == c.sent && claude.screen() == c.box; }))
            << describe(claude.screen()) << "\n"
            << rowsOf(claude) << "\nsent: " << sentMessages(machine).join(u'|').toStdString();
        const std::vector<std::string> rows = claude.rows();
        const auto first = c.shown.empty() ? rows.end() : std::find(rows.begin(), rows.end(), c.shown.front());
        EXPECT_TRUE(c.shown.empty() || (first != rows.end() && rows.end() - first >= std::ptrdiff_t(c.shown.size()) &&
                                        std::equal(c.shown.begin(), c.shown.end(), first)))
            << rowsOf(claude);
        sendLast(claude, machine);
        const QList<FakeCall> calls = fakeCallsOfKind(machine.logFile, QStringLiteral("interactive"));
        ASSERT_EQ(calls.size(), 1);
        QStringList lines;
        for (const QString& message : calls[0].messages)
            lines << message.split(u'\n');
        EXPECT_EQ(calls[0].lines, lines) << "a line of every message, in order";
        EXPECT_EQ(calls[0].messages.mid(0, calls[0].messages.size() - 1), c.sent);
    }
}

// The box is one row: the last line of the text, cut at its start to fit the
// terminal with "…" in front, the cursor right after it, whatever the widths
// of the characters.
TEST(FakeClaude, TheBoxShowsTheEndOfALongLine)
{
    struct Case {
        const char* name;
        QString typed;
        std::string shownEnd; // what the row ends with
    };
    const QList<Case> cases = {
        {"narrow characters", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), "456789"},
        {"wide characters", QStringLiteral("가나다라마바사아자차카타파하"), "파하"},
        {"wide and narrow", QStringLiteral("a가b나c다d라e마f바g사h아i자"), "i자"},
        {"emoji", QStringLiteral("✅🎉✅🎉✅🎉✅🎉✅🎉✅🎉✅🎉"), "✅🎉"},
    };
    FakeMachine machine;
    for (const int cols : {20, 21}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(cols) + " columns");
            TerminalRun claude(claudeCommand(), quickStart(machine), machine.home, cols, 12);
            ASSERT_TRUE(claude.waitFor([&] { return claude.screen().isReadyPrompt(); })) << rowsOf(claude);
            claude.type(c.typed.toUtf8());
            ASSERT_TRUE(claude.waitFor([&] {
                const std::string text = claude.screen().boxText;
                return text.size() >= c.shownEnd.size() &&
                       text.compare(text.size() - c.shownEnd.size(), c.shownEnd.size(), c.shownEnd) == 0;
            })) << rowsOf(claude);
            const ClaudeScreen screen = claude.screen();
            EXPECT_EQ(screen.boxText.rfind("…", 0), 0u) << screen.boxText;
            EXPECT_TRUE(c.typed.toStdString().ends_with(screen.boxText.substr(std::string("…").size())));
            EXPECT_EQ(claude.cursorX(), claude.usedColumns(claude.cursorY())) << rowsOf(claude);
            EXPECT_LT(claude.cursorX(), cols);
            EXPECT_GE(claude.cursorX(), cols - 3) << "the row is not filled";
        }
    }
}

// A new size of the terminal: the box or the question is drawn again for it,
// its text or choice kept.
TEST(FakeClaude, DrawsAgainForANewSize)
{
    struct Case {
        const char* name;
        QString questions;
        QByteArray keys; // typed first
        ClaudeScreen screen;
        const char* chosen; // the row of the cursor holds this
    };
    const QList<Case> cases = {
        {"the box", QString(), QByteArrayLiteral("hello"), boxWith("hello"), "❯\u00a0hello"},
        {"a question", QStringLiteral("bypass"), kDown, asking(Question::bypassPermissions), "❯ Yes, I accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        TerminalRun claude(claudeCommand(), quickStart(machine, {QStringLiteral("FAKE_CLAUDE_QUESTIONS=") + c.questions}),
                           machine.home, 100, 30);
        ASSERT_TRUE(claude.waitFor([&] { return claude.screen().kind != ClaudeScreen::Kind::unknown; }))
            << rowsOf(claude);
        claude.type(c.keys);
        auto drawnFor = [&](int cols) {
            const std::vector<std::string> rows = claude.rows();
            const std::size_t y = static_cast<std::size_t>(claude.cursorY());
            std::string rule;
            for (int i = 0; i < cols; ++i)
                rule += "─";
            return claude.screen() == c.screen && rows[y].find(c.chosen) != std::string::npos &&
                   std::find(rows.begin(), rows.end(), rule) != rows.end();
        };
        ASSERT_TRUE(claude.waitFor([&] { return drawnFor(100); })) << rowsOf(claude);
        claude.resize(60, 30);
        EXPECT_TRUE(claude.waitFor([&] { return drawnFor(60); })) << rowsOf(claude);
        claude.resize(90, 30);
        EXPECT_TRUE(claude.waitFor([&] { return drawnFor(90); })) << rowsOf(claude);
    }
}

// The first-run questions, each asked only when due and answered as the real
// one is; the answers are kept across starts in the state folder.
TEST(FakeClaude, AsksItsQuestionsOnlyWhenDue)
{
    const QString keyA = QStringLiteral("sk-ant-api03-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-FIRSTKEY");
    const QString keyB = QStringLiteral("sk-ant-api03-bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb-OTHERKEY");
    struct Answer {
        Question question;
        QByteArray keys;
    };
    struct Start {
        QStringList variables;
        std::vector<Answer> answers; // the questions, in order, and the keys typed at each
        int exit = -1;               // -1: the prompt comes, then /exit
        bool skipPermissions = true;
    };
    struct Case {
        const char* name;
        QString questions;
        std::vector<Start> starts;
        const char* version = "2.1.197";
    };
    const QString stateA = QStringLiteral("FAKE_CLAUDE_STATE_DIR=state-a"), stateB = QStringLiteral("FAKE_CLAUDE_STATE_DIR=state-b");
    const QString withKeyA = QStringLiteral("ANTHROPIC_API_KEY=") + keyA, withKeyB = QStringLiteral("ANTHROPIC_API_KEY=") + keyB;
    const QList<Case> cases = {
        {"nothing asked unless asked for", QString(), {{{withKeyA}, {}}}},
        {"the trusted folder is remembered", QStringLiteral("trust"),
         {{{}, {{Question::folderTrust, "\r"}}}, {{}, {}}}},
        {"\"No, exit\" leaves with status 1 and is asked again", QStringLiteral("trust"),
         {{{}, {{Question::folderTrust, kDown + "\r"}}, 1}, {{}, {{Question::folderTrust, "\x1bOB\r"}}, 1},
          {{}, {{Question::folderTrust, kUp + "\r"}}}, {{}, {}}}},
        {"Escape leaves the trust question", QStringLiteral("trust"), {{{}, {{Question::folderTrust, "\x1b"}}, 1}}},
        {"the warning's default leaves; accepted, it is not shown again", QStringLiteral("bypass"),
         {{{}, {{Question::bypassPermissions, "\r"}}, 1}, {{}, {{Question::bypassPermissions, kDown + kDown + "\r"}}},
          {{}, {}}}},
        {"Escape leaves the warning", QStringLiteral("bypass"), {{{}, {{Question::bypassPermissions, "\x1b"}}, 1}}},
        {"the warning only with the permissions flag", QStringLiteral("bypass"), {{{}, {}, -1, false}}},
        {"the API key only when set, again for another key", QStringLiteral("apikey"),
         {{{}, {}},
          {{withKeyA}, {{Question::apiKey, "\r"}}},
          {{withKeyA}, {}},
          {{withKeyB}, {{Question::apiKey, kUp + "\r"}}},
          {{withKeyB}, {}}}},
        {"Escape answers the API key", QStringLiteral("apikey"),
         {{{withKeyA}, {{Question::apiKey, "\x1b"}}}, {{withKeyA}, {}}}},
        {"in order: trust, API key, warning", QStringLiteral("bypass apikey trust"),
         {{{withKeyA},
           {{Question::folderTrust, "\r"}, {Question::apiKey, "\r"}, {Question::bypassPermissions, kDown + "\r"}}},
          {{withKeyA}, {}}}},
        {"the answers are kept in the state folder", QStringLiteral("trust"),
         {{{stateA}, {{Question::folderTrust, "\r"}}}, {{stateB}, {{Question::folderTrust, "\r"}}}, {{stateA}, {}}}},
        // 2.1.346 puts "No, exit" first: Return on the trust question leaves.
        {"2.1.346: Return leaves the trust question; Down, Return trusts", QStringLiteral("trust"),
         {{{}, {{Question::folderTrust, "\r"}}, 1}, {{}, {{Question::folderTrust, kDown + "\r"}}}, {{}, {}}},
         "2.1.346"},
        {"2.1.346: Escape leaves the trust question with status 0", QStringLiteral("trust"),
         {{{}, {{Question::folderTrust, "\x1b"}}, 0}}, "2.1.346"},
        {"2.1.346: in order, each answered", QStringLiteral("bypass apikey trust"),
         {{{withKeyA},
           {{Question::folderTrust, kDown + "\r"}, {Question::apiKey, "\r"}, {Question::bypassPermissions, kDown + "\r"}}},
          {{withKeyA}, {}}},
         "2.1.346"},
        {"2.1.346: the warning's default leaves", QStringLiteral("bypass"),
         {{{}, {{Question::bypassPermissions, "\r"}}, 1}}, "2.1.346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        const QString project = machine.path(QStringLiteral("My App"));
        QDir().mkpath(project);
        int number = 0;
        for (const Start& start : c.starts) {
            SCOPED_TRACE("start " + std::to_string(++number));
            QStringList variables = start.variables;
            variables << QStringLiteral("FAKE_CLAUDE_QUESTIONS=") + c.questions
                      << QStringLiteral("FAKE_CLAUDE_VERSION=") + c.version;
            for (QString& variable : variables) {
                if (variable.startsWith(QStringLiteral("FAKE_CLAUDE_STATE_DIR=")))
                    variable = QStringLiteral("FAKE_CLAUDE_STATE_DIR=") + machine.path(variable.section(u'=', 1));
            }
            TerminalRun claude(claudeCommand(start.skipPermissions), quickStart(machine, variables), project);
            Question answered = Question::none;
            for (const Answer& answer : start.answers) {
                ASSERT_TRUE(claude.waitFor([&] {
                    const ClaudeScreen screen = claude.screen();
                    return screen.kind == ClaudeScreen::Kind::inputPrompt ||
                           (screen.kind == ClaudeScreen::Kind::question && screen.question != answered);
                })) << rowsOf(claude);
                ASSERT_EQ(claude.screen(), asking(answer.question)) << rowsOf(claude);
                // Once drawn whole, the cursor on the sign of the option
                // chosen at first.
                const bool newer = std::string_view(c.version) == "2.1.346";
                // The option chosen at first: "No" of the API key; "Yes" of the
                // trust question before 2.1.346, else "No, exit".
                const std::string option = answer.question == Question::apiKey ? (newer ? "No (recommended)" : "2. ")
                                                                                : (newer ? "No, exit" : "1. ");
                EXPECT_TRUE(claude.waitFor([&] {
                    const std::string chosen = claude.rows()[static_cast<std::size_t>(claude.cursorY())];
                    return chosen.find("❯") == static_cast<std::size_t>(claude.cursorX()) &&
                           chosen.find(option) != std::string::npos;
                })) << rowsOf(claude);
                claude.type(answer.keys);
                answered = answer.question;
            }
            if (start.exit >= 0) {
                ASSERT_TRUE(claude.waitForExit()) << rowsOf(claude);
                EXPECT_EQ(claude.exitStatus(), start.exit);
                // Its question stays on the screen; the cursor is under it.
                EXPECT_EQ(claude.screen(), asking(answered)) << rowsOf(claude);
                EXPECT_GT(claude.cursorY(), 10);
                expectModesBack(claude);
            } else {
                // The ready prompt, and no other question first.
                ASSERT_TRUE(claude.waitFor([&] {
                    const ClaudeScreen screen = claude.screen();
                    return screen.isReadyPrompt() ||
                           (screen.kind == ClaudeScreen::Kind::question && screen.question != answered);
                })) << rowsOf(claude);
                EXPECT_TRUE(claude.screen().isReadyPrompt()) << rowsOf(claude);
                claude.type("/exit\r");
                ASSERT_TRUE(claude.waitForExit());
                EXPECT_EQ(claude.exitStatus(), 0);
            }
            EXPECT_TRUE(ended(machine, claude.pid()));
        }
    }
}

// Every way out puts the terminal's modes back and logs the call's end.
TEST(FakeClaude, EveryWayOutPutsTheModesBack)
{
    struct Case {
        const char* name;
        QByteArray keys;  // typed at the ready prompt
        int signal = 0;   // or sent then
        int exit;
        qsizetype sent = 0;   // messages sent
        bool working = false; // a task is being worked on first
    };
    const QList<Case> cases = {
        {"/exit", QByteArrayLiteral("/exit\r"), 0, 0, 1},
        {"/exit among blanks", QByteArrayLiteral("  /exit \r"), 0, 0, 1},
        {"Ctrl+D on an empty box", QByteArrayLiteral("\x04"), 0, 0},
        {"Ctrl+D on text does nothing, then on the empty box", QByteArrayLiteral("a\x04\x7f\x04"), 0, 0},
        {"Ctrl+C twice", QByteArrayLiteral("\x03\x03"), 0, 0},
        {"SIGTERM", {}, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", {}, SIGHUP, 128 + SIGHUP},
        {"SIGINT", {}, SIGINT, 128 + SIGINT},
        {"SIGTERM while a task is worked on", {}, SIGTERM, 128 + SIGTERM, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        const Workspace workspace(machine);
        TerminalRun claude(claudeCommand(), quickStart(machine, {QStringLiteral("FAKE_CLAUDE_WORK_DELAY=600")}),
                           workspace.folder);
        ASSERT_TRUE(claude.waitFor([&] { return claude.screen().isReadyPrompt(); })) << rowsOf(claude);
        if (c.working) {
            claude.type((kInstruction + workspace.guide() + u'\r').toUtf8());
            ASSERT_TRUE(claude.waitFor([&] { return writtenPlans(machine).size() == 1; }));
        }
        claude.type(c.keys);
        if (c.signal)
            claude.signal(c.signal);
        ASSERT_TRUE(claude.waitForExit()) << rowsOf(claude);
        EXPECT_EQ(claude.exitStatus(), c.exit);
        expectModesBack(claude);
        const QByteArray output = claude.output();
        EXPECT_GT(output.lastIndexOf("\x1b[?2004l"), output.lastIndexOf("\x1b[?2004h")) << "bracketed paste left on";
        EXPECT_TRUE(ended(machine, claude.pid()));
        EXPECT_EQ(sentMessages(machine).size(), c.sent);
    }
}

// How a start goes by the start file: the ways a claude can fail a program
// that types for it.
TEST(FakeClaude, StartsAsTheStartFileSays)
{
    struct Case {
        const char* mode;
        QByteArray keys; // typed once the terminal is raw (at once for "exit")
        int exit;        // -1: still running, ended by SIGTERM
        QByteArray unread;
        bool drawn;      // a ready prompt was drawn
        bool raw;        // the terminal was made raw
    };
    const QList<Case> cases = {
        {"exit", {}, 0, {}, false, false},
        {"read-one-and-exit", QByteArrayLiteral("xyz"), 0, QByteArrayLiteral("yz"), false, true},
        {"read-one-and-exit", QByteArrayLiteral("한글"), 0, QByteArrayLiteral("글"), false, true},
        {"raw-then-exit", QByteArrayLiteral("abc"), 0, QByteArrayLiteral("abc"), false, true},
        {"deaf", QByteArrayLiteral("hello\r"), -1, QByteArrayLiteral("hello\r"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FakeMachine machine;
        const QString file = machine.path(QStringLiteral("claude.start"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(c.mode) + '\n');
        out.close();
        TerminalRun claude(claudeCommand(), quickStart(machine, {QStringLiteral("FAKE_CLAUDE_START_FILE=") + file}),
                           machine.home);
        QElapsedTimer clock;
        clock.start();
        if (c.raw) {
            ASSERT_TRUE(claude.waitFor([&] { return claude.raw(); }));
            clock.start();
            expectClaudeModes(claude.modes());
        }
        claude.type(c.keys);
        if (c.drawn) {
            ASSERT_TRUE(claude.waitFor([&] { return claude.screen().isReadyPrompt(); })) << rowsOf(claude);
            ASSERT_TRUE(claude.waitFor([&] { return claude.waiting() == c.keys.size(); }));
        }
        if (c.exit < 0)
            claude.signal(SIGTERM);
        ASSERT_TRUE(claude.waitForExit()) << rowsOf(claude);
        EXPECT_EQ(claude.exitStatus(), c.exit < 0 ? 128 + SIGTERM : c.exit);
        if (std::string(c.mode) == "raw-then-exit") {
            EXPECT_GE(secondsSince(clock), 0.5);
        }
        if (!c.drawn) {
            EXPECT_FALSE(claude.screen().kind == ClaudeScreen::Kind::inputPrompt) << rowsOf(claude);
            EXPECT_FALSE(claude.shows("fake-claude: ready")) << rowsOf(claude);
        }
        expectModesBack(claude);
        EXPECT_EQ(claude.unread(), c.unread);
        EXPECT_TRUE(sentMessages(machine).isEmpty());
    }
}

// Ctrl+Z in a shell with job control: the fake says so, gives the terminal
// back and stops; `fg` brings it back raw with its box drawn again. Stopped
// and continued from outside, it stays in the shell's line mode.
TEST(FakeClaude, CtrlZSuspendsItInAShell)
{
    if (!QFile::exists(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh";
    struct Case {
        const char* version;
        const char* suspended; // what it says when Ctrl+Z stops it
        bool drawsWhenContinued; // continued from outside, it draws its box again
    };
    const QList<Case> cases = {
        {"2.1.197", "Claude Code has been suspended. Run `fg` to bring Claude Code back.", false},
        {"2.1.346", "Claude Code is suspended. Run `fg` to bring it back", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FakeMachine machine;
        QProcessEnvironment environment = quickStart(machine, {QStringLiteral("FAKE_CLAUDE_VERSION=") + c.version});
        environment.insert(QStringLiteral("PATH"), fakesBinDir() + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
        TerminalRun shell({QStringLiteral("/bin/zsh"), QStringLiteral("-f"), QStringLiteral("-i")}, environment,
                          machine.home);
        ASSERT_TRUE(shell.waitFor([&] { return shell.raw() && !shell.output().isEmpty(); }));
        shell.type("claude --dangerously-skip-permissions\r");
        ASSERT_TRUE(shell.waitFor([&] { return shell.screen().isReadyPrompt(); })) << rowsOf(shell);
        const QList<FakeCall> calls = fakeCallsOfKind(machine.logFile, QStringLiteral("interactive"));
        ASSERT_EQ(calls.size(), 1);
        const pid_t claude = static_cast<pid_t>(calls[0].pid);
        // The shell's prompt, as it stands before the command on the first
        // row. Keys typed after a job stops and before the shell has drawn
        // its prompt again can be discarded as it takes the terminal back, so
        // "fg" is typed at the prompt, as a person would.
        const std::string firstRow = shell.rows().front();
        ASSERT_NE(firstRow.find("claude"), std::string::npos) << rowsOf(shell);
        const std::string prompt = firstRow.substr(0, firstRow.find("claude"));
        // A row's text ends at its last character: the prompt's trailing
        // blank is where the cursor waits.
        const std::string promptText = prompt.substr(0, prompt.find_last_not_of(' ') + 1);
        auto atPrompt = [&] {
            const std::vector<std::string> rows = shell.rows();
            const int y = shell.cursorY();
            return y >= 0 && y < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(y)] == promptText &&
                   shell.cursorX() == static_cast<int>(prompt.size());
        };

        shell.type("\x1a");
        ASSERT_TRUE(shell.waitFor([&] { return processState(claude) == 'T' && shell.shows("zsh: suspended"); }))
            << rowsOf(shell);
        EXPECT_TRUE(shell.shows(c.suspended));
        EXPECT_FALSE(shell.screen().isReadyPrompt()) << rowsOf(shell);

        ASSERT_TRUE(shell.waitFor(atPrompt)) << rowsOf(shell);
        shell.type("fg\r");
        ASSERT_TRUE(shell.waitFor([&] { return shell.screen().isReadyPrompt(); })) << rowsOf(shell);
        expectClaudeModes(shell.modes());
        shell.type("back\r");
        ASSERT_TRUE(shell.waitFor([&] { return sentMessages(machine) == QStringList{QStringLiteral("back")}; }))
            << rowsOf(shell);

        shell.signalForeground(SIGSTOP);
        ASSERT_TRUE(shell.waitFor([&] { return shell.shows("suspended (signal)") && atPrompt(); })) << rowsOf(shell);
        shell.type("fg\r");
        ASSERT_TRUE(shell.waitFor([&] { return processState(claude) != 'T' && shell.shows("continued"); }))
            << rowsOf(shell);
        if (c.drawsWhenContinued) {
            // Its box under the shell's lines, in the shell's line mode.
            ASSERT_TRUE(shell.waitFor([&] { return shell.screen().isReadyPrompt(); })) << rowsOf(shell);
            EXPECT_NE(shell.modes().c_lflag & ICANON, 0u) << "raw again";
        }
        // A key in the shell's line mode reaches it; by the time it is shown in
        // the box the fake has done whatever it does on being continued.
        shell.type("more\n");
        ASSERT_TRUE(shell.waitFor([&] { return shell.shows("❯\u00a0…"); })) << rowsOf(shell);
        EXPECT_FALSE(shell.screen().isReadyPrompt()) << rowsOf(shell);
        EXPECT_NE(shell.modes().c_lflag & ICANON, 0u) << "raw again";
        ::kill(claude, SIGTERM);
        ASSERT_TRUE(shell.waitFor([&] { return ended(machine, claude); }));
    }
}

// Without a terminal, standard input is read the same way.
TEST(FakeClaude, WithoutATerminalReadsStandardInput)
{
    FakeMachine machine;
    QProcess claude;
    claude.setProcessEnvironment(quickStart(machine));
    claude.setWorkingDirectory(machine.home);
    claude.start(fakeClaudePath(), {});
    QByteArray output;
    ASSERT_TRUE(waitUntil([&] {
        output += claude.readAllStandardOutput();
        return output.contains("fake-claude: ready");
    }));
    claude.write("first\nline\rsecond\r/exit\r");
    ASSERT_TRUE(claude.waitForFinished(kWaitDeadlineMs));
    EXPECT_EQ(claude.exitCode(), 0);
    EXPECT_EQ(sentMessages(machine), (QStringList{QStringLiteral("first\nline"), QStringLiteral("second"),
                                                  QStringLiteral("/exit")}));
    const QList<FakeCall> calls = fakeCallsOfKind(machine.logFile, QStringLiteral("interactive"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].stdinKind, QStringLiteral("other"));
}
