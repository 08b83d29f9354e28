// Running `claude`: the calls made for each request, the prompts, the
// failures, large output, overlapping requests and shutting down.
#include "support/Waiting.h"
#include "ClaudeTestSupport.h"

#include "fakes/FakeCalls.h"
#include "model/ProjectModel.h"
#include "platform/Log.h"
#include "support/TempContext.h"
#include "workflow/ClaudeProcessService.h"
#include "workflow/ClaudeSearch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <signal.h>

#include <iostream>

using namespace orva;
using namespace orva::test;

namespace {

// The exact expected opening prompt; it is compared both with openingPrompt() and with the first
// call's second argument.
const QString kOpening = QString::fromUtf8(
    "<system>\n"
    "1. Read @ZAVE/system/CLAUDE_SYSTEM.md and follow all instructions.\n"
    "2. Following the flow in @ZAVE/system/system/FLOWS_QA.md.\n"
    "3. Begin at @ZAVE/system/agents/agent.discovery.md.\n"
    "</system>");

// The expected interview prompt. The answer is placed between the User tags unchanged, so line
// breaks or a "</User>" inside it appear as they are.
QString interviewText(const QString& answer)
{
    return QStringLiteral("<User> ") + answer + QString::fromUtf8(
        " </User>\n"
        "\n"
        "<System>\n"
        "- Follow @ZAVE/system/system/CLAUDE_ENTRYPOINT.md flow instructions\n"
        "- Update @ZAVE/system/state/context.json after extracting information\n"
        "- Once Q7 is completed, please change the \xe2\x80\x9cstatus\xe2\x80\x9d field in @ZAVE/interview_state.json to \xe2\x80\x9c" "completed\xe2\x80\x9d.\n"
        "</System>\n"
        "<Output>\n"
        "1. **Language:** Respond EXCLUSIVELY in Korean.\n"
        "2. **Strictly No Markdown:** Do NOT use any Markdown syntax.\n"
        "   - No asterisks (**) for bolding.\n"
        "   - No hashes (#) for headers.\n"
        "   - No hyphens (-) or asterisks (*) for list items (use simple bullets like '\xe2\x80\xa2' or numbers '1.' if necessary, but purely as text).\n"
        "3. **Formatting for Readability:**\n"
        "   - Use line breaks (newlines) generously to separate sections.\n"
        "   - Use whitespace to create a visual hierarchy.\n"
        "   - Ensure the text looks neat and organized as plain text.\n"
        "\n"
        "Provide only the final raw text message. From this turn onwards, only information that the user must receive immediately will be conveyed in Korean at the end.\n"
        "</Output>");
}

// The same path must produce kDocumentPrompt, byte for byte.
const QString kDocumentPath = QStringLiteral("@ZAVE/system/agents/agent.docs.prd.md");
const QString kDocumentPrompt = QString::fromUtf8(
    "<System>\n"
    "Read @ZAVE/system/agents/agent.docs.prd.md and create 'PRD.md' in @ZAVE/project. Then read "
    "@ZAVE/system/agents/agent.docs.RQ.md and create 'RQ.md' in @ZAVE/project.\n"
    "Create both sequentially this turn.\n"
    "<System>");
const QString kTaskPlanPrompt = QString::fromUtf8(
    "Read '@ZAVE/system/agents/agent.docs.Task.md' and create 'Task.md' in @ZAVE/project. Then read "
    "@ZAVE/system/agents/agent.docs.Task.json.md and create 'Task.json' in @ZAVE/project.\n"
    "Create both sequentially this turn.");

// Passed as the final argument whenever permissions are skipped.
const QString kSkip = QStringLiteral("--dangerously-skip-permissions");

class ClaudeService : public ::testing::Test {
protected:
    // ZAVE/project is created up front because the fake writes its documents there. The fake
    // machine's search settings make the service find the fake claude.
    void SetUp() override
    {
        container = context.context().containerPath;
        QDir().mkpath(container + QStringLiteral("/ZAVE/project"));
        service.setSearchEnvironment(machine.search);
    }

    // awaitResult runs the event loop until the callback fires, turning the asynchronous request
    // into a returned value.
    ClaudeResult start()
    {
        return awaitResult([&](auto done) { service.startSession(container, done); });
    }
    ClaudeResult answer(const QString& text)
    {
        return awaitResult([&](auto done) { service.sendInterviewAnswer(text, done); });
    }
    // The fake's log records separate entries for claude runs (kind "print") and for shell probes
    // (kind "shell").
    QList<FakeCall> claudeCalls() const { return fakeCallsOfKind(machine.logFile, QStringLiteral("print")); }
    QList<FakeCall> shellCalls() const { return fakeCallsOfKind(machine.logFile, QStringLiteral("shell")); }
    QString expectedPath() const
    {
        // The PATH each child should get: the fakes' folder, where claude was found, placed ahead
        // of the login folders.
        return fakesBinDir() + QStringLiteral(":/login/bin:/login/sbin:/usr/bin:/bin");
    }

    StdinPipe input; // children must not inherit the application's input
    TempContext context;
    FakeMachine machine;
    QString container;
    // Declared last so it is destroyed first, before the machine and context it uses.
    ClaudeProcessService service;
};

} // namespace

TEST(ClaudePrompts, ArgumentOrder)
{
    // Argument order is "-p", then "-c" when continuing, then the prompt, then the skip flag when
    // asked for. A prompt containing a line feed stays a single argument.
    EXPECT_EQ(ClaudeProcessService::buildClaudeArguments(QStringLiteral("a\nb"), false, true),
              (QStringList{QStringLiteral("-p"), QStringLiteral("a\nb"), kSkip}));
    EXPECT_EQ(ClaudeProcessService::buildClaudeArguments(QStringLiteral("x"), true, true),
              (QStringList{QStringLiteral("-p"), QStringLiteral("-c"), QStringLiteral("x"), kSkip}));
    EXPECT_EQ(ClaudeProcessService::buildClaudeArguments(QStringLiteral("x"), true, false),
              (QStringList{QStringLiteral("-p"), QStringLiteral("-c"), QStringLiteral("x")}));
}

TEST(ClaudePrompts, TextsAreExact)
{
    EXPECT_EQ(ClaudeProcessService::openingPrompt(), kOpening);
    const QString answer = QStringLiteral("두 줄\n</User> 그대로");
    EXPECT_EQ(ClaudeProcessService::interviewPrompt(answer), interviewText(answer));
    // Counting lines catches an extra or missing line break that a content match would report less
    // clearly.
    EXPECT_EQ(ClaudeProcessService::interviewPrompt(answer).split(u'\n').size(), 21); // 20 lines + the answer's break
    EXPECT_EQ(ClaudeProcessService::documentPrompt(kDocumentPath), kDocumentPrompt);
}

TEST(ClaudePrompts, StripsOnlyCsiSequencesWithLetters)
{
    // Only CSI sequences with plain numeric parameters and a final letter are removed, and the
    // result is trimmed. Private-parameter sequences ("?" or ">"), OSC titles and two-byte escapes
    // pass through unchanged. A leading tab and a trailing CR LF around non-ASCII text are
    // trimmed, and the text itself is kept byte for byte.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\x1b[31mHello\x1b[0m\n", "Hello"},
        {"  \x1b[1;32mA\x1b[mB \n\n", "AB"},
        {"\x1b[?25lX", "\x1b[?25lX"},
        {"\x1b]0;title\x07Y", "\x1b]0;title\x07Y"},
        {"\x1b" "7Z", "\x1b" "7Z"},
        {"\x1b[>1uQ", "\x1b[>1uQ"},
        {"\t\xec\x95\x88\xeb\x85\x95\r\n", "\xec\x95\x88\xeb\x85\x95"},
    };
    // Streaming c.in names the failing input in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(ClaudeProcessService::stripANSIEscapes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Without a reason, as when claude said nothing.
TEST(ClaudeErrors, Descriptions)
{
    // initializationFailed puts a fixed prefix in front of its message inside the description.
    EXPECT_EQ(ClaudeProcessError::initializationFailed(ClaudeProcessError::notFoundMessage()).description(),
              QStringLiteral("Failed to initialize Claude process: Claude CLI not found. Please ensure Claude Code is installed."));
    // A negative exit code is printed as it is.
    EXPECT_EQ(ClaudeProcessError::processTerminated(-3).description(),
              QStringLiteral("Claude process terminated with exit code -3"));
    EXPECT_EQ(ClaudeProcessError::processNotRunning().description(), QStringLiteral("Claude process is not running"));
    EXPECT_EQ(ClaudeProcessError::invalidResponse().description(), QStringLiteral("Received invalid response from Claude"));
}

TEST_F(ClaudeService, EachCallHasItsArgumentsFolderInputAndPath)
{
    QSignalSpy running(&service, &ClaudeProcessService::isProcessRunningChanged);
    QSignalSpy path(&service, &ClaudeProcessService::claudeExecutablePathChanged);
    QThread* const mainThread = QThread::currentThread();
    bool offThread = false;
    // A direct connection runs the lambda on whichever thread emits, so offThread records any
    // emission that happens away from the main thread.
    QObject::connect(&service, &ClaudeProcessService::processEnvironmentChanged, &service,
            [&] { offThread |= QThread::currentThread() != mainThread; }, Qt::DirectConnection);

    const ClaudeResult opening = start();
    ASSERT_TRUE(opening.ok()) << opening.error->description().toStdString();
    // Unlike the interview replies, the opening text keeps its trailing line feed.
    EXPECT_EQ(opening.text, QStringLiteral("안녕하세요! 어떤 앱을 만들고 싶으신가요?\n")); // raw, untrimmed
    EXPECT_TRUE(service.isProcessRunning());
    EXPECT_EQ(running.count(), 1);
    EXPECT_EQ(path.count(), 1);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(service.claudeExecutablePath(), fakeClaudePath());
    EXPECT_EQ(service.workingDirectory(), container);
    ASSERT_TRUE(service.processEnvironment().has_value());
    EXPECT_EQ(service.processEnvironment()->value(QStringLiteral("PATH")), expectedPath());
    // The search: the shell's answer about claude found it; then the login PATH.
    ASSERT_EQ(shellCalls().size(), 2);
    EXPECT_TRUE(shellCalls()[0].arguments.value(1).endsWith(u'\n' + claude_search::claudeLookupLine()));
    EXPECT_EQ(shellCalls()[1].arguments.value(0), QStringLiteral("-l"));

    // An answer containing a line feed and a "</User>" must still produce exactly interviewText's
    // prompt.
    const QString reply = answer(QStringLiteral("할 일 앱\n두 번째 줄 </User>")).text;
    EXPECT_EQ(reply, QStringLiteral("답변 1 확인\n\n질문 2: 어떤 기능이 가장 중요한가요?"));
    const ClaudeResult documents = awaitResult([&](auto done) { service.generatePRD(kDocumentPath, done); });
    ASSERT_TRUE(documents.ok());
    // Document generation returns empty text; success shows only as the files it leaves.
    EXPECT_TRUE(documents.text.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(container + QStringLiteral("/ZAVE/project/PRD.md")));
    EXPECT_TRUE(QFileInfo::exists(container + QStringLiteral("/ZAVE/project/RQ.md")));
    // Both flags set: the call continues the conversation with "-c" and skips permissions.
    const ClaudeResult plan = awaitResult([&](auto done) { service.sendMessage(kTaskPlanPrompt, true, true, done); });
    ASSERT_TRUE(plan.ok());
    QFile taskJson(container + QStringLiteral("/ZAVE/project/Task.json"));
    ASSERT_TRUE(taskJson.open(QIODevice::ReadOnly));
    QString decodeError;
    const auto wrapper = decodeProjectWrapper(taskJson.readAll(), &decodeError);
    ASSERT_TRUE(wrapper.has_value()) << decodeError.toStdString();
    EXPECT_EQ(wrapper->project.milestones.size(), 2);
    EXPECT_EQ(wrapper->project.totalTaskCount(), 3);

    const QList<FakeCall> calls = claudeCalls();
    ASSERT_EQ(calls.size(), 4);
    const QList<QStringList> expectedArguments{
        {QStringLiteral("-p"), kOpening, kSkip},
        {QStringLiteral("-p"), QStringLiteral("-c"), interviewText(QStringLiteral("할 일 앱\n두 번째 줄 </User>")), kSkip},
        {QStringLiteral("-p"), QStringLiteral("-c"), kDocumentPrompt, kSkip},
        {QStringLiteral("-p"), QStringLiteral("-c"), kTaskPlanPrompt, kSkip},
    };
    // The folders are compared canonically because the temporary container may be reached through
    // a symbolic link.
    for (int i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].arguments, expectedArguments[i]) << "call " << i;
        EXPECT_EQ(QFileInfo(calls[i].cwd).canonicalFilePath(), QFileInfo(container).canonicalFilePath());
        EXPECT_EQ(calls[i].stdinKind, QStringLiteral("null"));
        EXPECT_EQ(calls[i].path, expectedPath());
    }

    // A new project reuses the executable: no search, an opening without "-c".
    ASSERT_TRUE(start().ok());
    // Still two probes: the executable found by the first start is reused.
    EXPECT_EQ(shellCalls().size(), 2);
    EXPECT_EQ(claudeCalls().last().arguments, expectedArguments[0]);
    EXPECT_TRUE(service.isProcessRunning());
}

TEST_F(ClaudeService, InterviewCompletesOnTheConfiguredAnswer)
{
    ASSERT_TRUE(start().ok());
    const QString state = container + QStringLiteral("/ZAVE/interview_state.json");
    for (int turn = 1; turn <= 3; ++turn) {
        const ClaudeResult reply = answer(QStringLiteral("answer %1").arg(turn));
        ASSERT_TRUE(reply.ok());
        EXPECT_FALSE(reply.text.contains(QChar(0x1b)));
        EXPECT_EQ(QFileInfo::exists(state), turn == 3) << "turn " << turn;
    }
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto decoded = decodeInterviewState(file.readAll());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->status, InterviewState::Status::completed);
}

TEST_F(ClaudeService, RequestsNeedAnOpenConversation)
{
    bool calledInside = false;
    // inside is still true while sendInterviewAnswer runs. A callback fired synchronously would
    // set calledInside to true, so the expected false proves the failure is reported later, from
    // the event loop.
    bool inside = true;
    std::optional<ClaudeResult> early;
    service.sendInterviewAnswer(QStringLiteral("x"), [&](const ClaudeResult& r) { calledInside = inside; early = r; });
    inside = false;
    ASSERT_TRUE(test::waitUntil([&] { return early.has_value(); }, kWaitDeadline));
    EXPECT_FALSE(calledInside);
    EXPECT_EQ(early->error, ClaudeProcessError::processNotRunning());
    EXPECT_EQ(awaitResult([&](auto done) { service.generatePRD(kDocumentPath, done); }).error,
              ClaudeProcessError::processNotRunning());
    EXPECT_EQ(awaitResult([&](auto done) { service.sendMessage(QStringLiteral("x"), true, true, done); }).error,
              ClaudeProcessError::processNotRunning());
    // None of the three rejected requests started a child.
    EXPECT_TRUE(readFakeCalls(machine.logFile).isEmpty());

    // sendMessage needs only the executable, environment and folder.
    ASSERT_FALSE(service.initialize().has_value());
    EXPECT_FALSE(service.isProcessRunning());
    // Even after initialize, sendMessage fails because no working folder has been set.
    EXPECT_EQ(awaitResult([&](auto done) { service.sendMessage(QStringLiteral("x"), true, true, done); }).error,
              ClaudeProcessError::processNotRunning()); // no folder yet
}

// What the entry screen starts: claude put in place by its local installer,
// reached only through the alias that installer writes into .zshrc.
TEST_F(ClaudeService, LocalInstallersAliasIsFollowed)
{
    if (!claude_search::isExecutableFile(QStringLiteral("/bin/zsh")))
        GTEST_SKIP() << "no /bin/zsh on this machine";
    machine.search.shellPath = QStringLiteral("/bin/zsh");
    // With fixed paths cleared, only the alias in .zshrc can lead to the executable.
    machine.search.fixedPaths.clear();
    machine.search.environment.insert(QStringLiteral("npm_config_prefix"), machine.path(QStringLiteral("npm")));
    QFile rc(machine.home + QStringLiteral("/.zshrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    // The tilde is left for zsh to expand when it resolves the alias.
    rc.write("alias claude=\"~/.claude/local/claude\"\n");
    rc.close();
    const QString local = machine.home + QStringLiteral("/.claude/local/claude");
    machine.writeExecutable(local);
    service.setSearchEnvironment(machine.search);

    const ClaudeResult opening = start();
    ASSERT_TRUE(opening.ok()) << opening.error->description().toStdString();
    EXPECT_EQ(service.claudeExecutablePath(), local);
    ASSERT_EQ(claudeCalls().size(), 1);
    // PATH must start with the local installer's folder followed by a colon.
    EXPECT_TRUE(service.processEnvironment()->value(QStringLiteral("PATH")).startsWith(QFileInfo(local).path() + u':'));
}

TEST_F(ClaudeService, NothingFoundThenFoundOnTheNextAttempt)
{
    // Without FAKE_SHELL_WHICH the shell reports nothing, and the single fixed path does not exist
    // yet.
    machine.search.environment.remove(QStringLiteral("FAKE_SHELL_WHICH"));
    machine.search.fixedPaths = {machine.path(QStringLiteral("fixed/claude"))};
    service.setSearchEnvironment(machine.search);
    ClaudeResult first;
    {
        StdoutCapture capture;
        first = start();
        // The not-found error is logged exactly once for a single failed start.
        EXPECT_EQ(capture.text().count(QStringLiteral("[ClaudeProcessService] ERROR: Claude CLI not found")), 1);
    }
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error->description(),
              QStringLiteral("Failed to initialize Claude process: Claude CLI not found. Please ensure Claude Code is installed."));
    EXPECT_FALSE(service.isProcessRunning());
    // After a failed search, all three values are unset: null, not merely empty.
    EXPECT_TRUE(service.claudeExecutablePath().isNull());
    EXPECT_TRUE(service.workingDirectory().isNull());
    EXPECT_FALSE(service.processEnvironment().has_value());
    EXPECT_TRUE(claudeCalls().isEmpty());

    machine.writeExecutable(machine.path(QStringLiteral("fixed/claude")));
    // A failed search is not remembered: the next start probes again (more shell calls) and finds
    // the file written since.
    const qsizetype probesBefore = shellCalls().size();
    ASSERT_TRUE(start().ok());
    EXPECT_GT(shellCalls().size(), probesBefore);
    EXPECT_EQ(service.claudeExecutablePath(), machine.path(QStringLiteral("fixed/claude")));
}

// How each failure is reported, when it ends the opening prompt (the service
// resets) and when it ends a later one (the service stays as it was).
struct FailureCase {
    const char* name;
    QString mode;                // the fake's mode; empty for the cases arranged below
    bool hugePrompt;             // a prompt too long for one argument
    bool missingExecutable;      // the executable disappears after the search
    std::function<bool(const ClaudeProcessError&)> matches;
    // Only LaterPromptLeavesTheServiceRunning checks these lines.
    QStringList logLines = {}; // lines the bridge writes
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClaudeFailureTable : public ClaudeService, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The later table calls this after the session has started. The opening table calls it before
    // start. Removing the copy of claude after it was found makes the launch itself fail.
    void arrange(const FailureCase& c)
    {
        if (!c.mode.isEmpty())
            machine.setMode(c.mode);
        if (c.missingExecutable)
            QFile::remove(machine.path(QStringLiteral("copy/claude")));
    }
    ClaudeResult request(const FailureCase& c)
    {
        // 300 × 1024 = 307200 characters, all sent as one prompt argument.
        if (c.hugePrompt)
            return answer(QString(300 * 1024, u'a'));
        return answer(QStringLiteral("hi"));
    }
};

// The opening prompt is fixed, so only the later prompts can be too long.
class ClaudeOpeningFailureTable : public ClaudeFailureTable {};

TEST_P(ClaudeFailureTable, LaterPromptLeavesTheServiceRunning)
{
    const FailureCase& c = GetParam();
    // A private copy of claude that arrange can delete without touching the shared fake.
    machine.writeExecutable(machine.path(QStringLiteral("copy/claude")));
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_WHICH"), machine.path(QStringLiteral("copy/claude")));
    service.setSearchEnvironment(machine.search);
    ASSERT_TRUE(start().ok());
    arrange(c);
    StdoutCapture capture;
    const ClaudeResult result = request(c);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.matches(*result.error)) << result.error->description().toStdString();
    // A failed later request leaves the session running and the path known.
    EXPECT_TRUE(service.isProcessRunning());
    EXPECT_FALSE(service.claudeExecutablePath().isNull());
    const QString log = capture.text();
    for (const QString& line : c.logLines)
        EXPECT_TRUE(log.contains(line + u'\n')) << line.toStdString() << "\nnot in:\n" << log.left(4000).toStdString();
}

TEST_P(ClaudeOpeningFailureTable, OpeningPromptResetsTheService)
{
    const FailureCase& c = GetParam();
    machine.writeExecutable(machine.path(QStringLiteral("copy/claude")));
    machine.search.environment.insert(QStringLiteral("FAKE_SHELL_WHICH"), machine.path(QStringLiteral("copy/claude")));
    service.setSearchEnvironment(machine.search);
    if (c.missingExecutable) {
        // initialize records the copy's path first, so that arrange can then remove the file start
        // would launch.
        ASSERT_FALSE(service.initialize().has_value());
    }
    arrange(c);
    const ClaudeResult result = start();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.matches(*result.error)) << result.error->description().toStdString();
    EXPECT_FALSE(service.isProcessRunning());
    EXPECT_TRUE(service.claudeExecutablePath().isNull());
    EXPECT_FALSE(service.processEnvironment().has_value());
    EXPECT_TRUE(service.workingDirectory().isNull());
}

namespace {
std::function<bool(const ClaudeProcessError&)> is(ClaudeProcessError expected)
{
    return [expected](const ClaudeProcessError& e) { return e == expected; };
}
// "Failed to launch: " is 18 characters long, so requiring more than 18 demands that some system
// reason follows the prefix.
std::function<bool(const ClaudeProcessError&)> launchFailure()
{
    return [](const ClaudeProcessError& e) {
        return e.kind() == ClaudeProcessError::Kind::initializationFailed
               && e.message().startsWith(QStringLiteral("Failed to launch: ")) && e.message().size() > 18
               && e.description().startsWith(QStringLiteral("Failed to initialize Claude process: Failed to launch: "));
    };
}

// The exact description checks the reason line as well, which withReason adds after a line feed.
std::function<bool(const ClaudeProcessError&)> described(ClaudeProcessError expected, QString description)
{
    return [expected, description](const ClaudeProcessError& e) { return e == expected && e.description() == description; };
}

const QString kLoggedOut = QStringLiteral("Not logged in · Please run /login");
const QString kBridge = QStringLiteral("[ClaudeProcessService] ");

// Seven child failures, each run both as an opening prompt and as a later prompt.
const FailureCase kChildFailures[] = {
    // Both streams: the reason is standard error's.
    {"ExitOne", QStringLiteral("exit1"), false, false,
     described(ClaudeProcessError::processTerminated(1).withReason(QStringLiteral("fake failure")),
               QStringLiteral("Claude process terminated with exit code 1\nfake failure")),
     {kBridge + QStringLiteral("Process failed with exit code 1"), kBridge + QStringLiteral("Error output: fake failure\n"), // its line feed kept
      kBridge + QStringLiteral("Reason: fake failure")}},
    // As the real one logged out: standard output only.
    {"StandardOutputOnly", QStringLiteral("stdout-only"), false, false,
     described(ClaudeProcessError::processTerminated(1).withReason(kLoggedOut),
               QStringLiteral("Claude process terminated with exit code 1\n") + kLoggedOut),
     {kBridge + QStringLiteral("Error output: "), kBridge + QStringLiteral("Reason: ") + kLoggedOut}},
    {"KilledBySignal", QStringLiteral("signal"), false, false, is(ClaudeProcessError::processTerminated(SIGKILL))},
    {"EmptyOutput", QStringLiteral("empty"), false, false, is(ClaudeProcessError::invalidResponse())},
    {"InvalidUtf8", QStringLiteral("invalid-utf8"), false, false,
     described(ClaudeProcessError::invalidResponse().withReason(QStringLiteral("bad bytes")),
               QStringLiteral("Received invalid response from Claude\nbad bytes"))},
    {"FailedLaunch", QString(), false, true, launchFailure()},
    // Past the bound (on standard error too: ClaudeFloodTable); no reason is
    // taken from a flood.
    {"HugeReply", QStringLiteral("huge"), false, false,
     described(ClaudeProcessError::outputTooLarge(ClaudeProcessError::Stream::standardOutput, 16 * 1024 * 1024),
               QStringLiteral("Claude process wrote more than 16 MiB to standard output and was stopped")),
     {kBridge + QStringLiteral("Output went past the limit of 16 MiB on standard output; stopping the process")}},
};
// Only the later-prompt table uses this case.
const FailureCase kArgumentTooLong{"ArgumentTooLong", QString(), true, false, launchFailure()};

std::string failureName(const ::testing::TestParamInfo<FailureCase>& info)
{
    return info.param.name;
}
} // namespace

// The later-prompt table runs the seven child cases plus the over-long argument, eight in all.
INSTANTIATE_TEST_SUITE_P(Failures, ClaudeFailureTable,
                         ::testing::Values(kChildFailures[0], kChildFailures[1], kChildFailures[2], kChildFailures[3],
                                           kChildFailures[4], kChildFailures[5], kChildFailures[6], kArgumentTooLong),
                         failureName);
// The opening table runs only the seven child cases.
INSTANTIATE_TEST_SUITE_P(Failures, ClaudeOpeningFailureTable, ::testing::ValuesIn(kChildFailures), failureName);

// 1024 × 1024 bytes stays under the 16 MiB limit, so the reply is accepted whole. Every character
// must be an 'o', the standard output's content.
TEST_F(ClaudeService, MegabyteOnBothStreams)
{
    ASSERT_TRUE(start().ok());
    machine.setMode(QStringLiteral("megabyte"));
    const ClaudeResult result = awaitResult([&](auto done) { service.sendMessage(QStringLiteral("big"), true, true, done); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text.size(), 1024 * 1024);
    EXPECT_EQ(result.text.count(u'o'), 1024 * 1024);
}

// A flood past the bound: the child (which would write on and then wait a
// minute) is ended with what it started, the call fails long before that
// minute, the log holds an excerpt, and the next call runs as usual.
class ClaudeFloodTable : public ClaudeService, public ::testing::WithParamInterface<QString> {};

TEST_P(ClaudeFloodTable, EndsTheChildAndLogsAnExcerpt)
{
    ASSERT_TRUE(start().ok());
    machine.setMode(GetParam());
    StdoutCapture capture;
    // The application's own loop, which waits for the pipes instead of
    // polling them; how long its turns last while the flood is read is shown.
    QEventLoop loop;
    std::optional<ClaudeResult> result;
    QElapsedTimer clock;
    QElapsedTimer turn;
    qint64 longestTurn = 0;
    QTimer ticker;
    // The ticker fires every 5 ms and records the gap since its last firing. A long gap means the
    // loop was kept busy reading the flood.
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestTurn = std::max(longestTurn, turn.restart()); });
    // If the callback never comes, the deadline quits the loop and result stays empty.
    QTimer::singleShot(kWaitDeadline, &loop, &QEventLoop::quit);
    service.sendInterviewAnswer(QStringLiteral("x"), [&](const ClaudeResult& r) {
        result = r;
        loop.quit();
    });
    clock.start();
    turn.start();
    ticker.start();
    loop.exec();
    ticker.stop();
    std::cerr << "flood of " << GetParam().toStdString() << ": failed after " << clock.elapsed()
              << " ms, longest turn of the loop " << longestTurn << " ms\n";
    ASSERT_TRUE(result.has_value()) << "the call lasted as long as the child's minute";
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error->kind(), ClaudeProcessError::Kind::outputTooLarge);
    EXPECT_EQ(result->error->limitBytes(), ClaudeProcessService::kOutputLimitBytes);
    EXPECT_TRUE(result->error->reason().isEmpty());
    const qint64 pid = claudeCalls().last().pid;
    // Checked at once, without waiting: the child must already be gone when the failure reaches
    // the callback.
    EXPECT_FALSE(processAlive(pid)) << "the child is gone when the failure is reported";
    // Nothing it started still runs either.
    EXPECT_TRUE(waitUntil([pid] { return !processGroupRuns(pid); }));
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QStringLiteral("[ClaudeProcessService] Output excerpt: hhhh")));
    // Three excerpt limits leave room for the excerpt and the surrounding lines, but not for the
    // flood itself.
    EXPECT_LT(log.size(), 3 * kLogExcerptLimit) << "the log holds the flood";
    EXPECT_TRUE(service.isProcessRunning());

    // The session survives the flood: a normal request succeeds right afterwards.
    machine.setMode(QStringLiteral("normal"));
    EXPECT_TRUE(answer(QStringLiteral("again")).ok());
}

// Gives the two parameters readable test names instead of indices.
INSTANTIATE_TEST_SUITE_P(Streams, ClaudeFloodTable, ::testing::Values(QStringLiteral("huge"), QStringLiteral("huge-stderr")),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param == QStringLiteral("huge") ? std::string("StandardOutput")
                                                                         : std::string("StandardError");
                         });

TEST_F(ClaudeService, ReplyEndsWhenTheChildExitsEvenIfItsChildHoldsThePipe)
{
    ASSERT_TRUE(start().ok());
    // In this mode the fake leaves a background child holding its output pipe. The reply must end
    // when claude exits, not when the pipe closes.
    machine.setMode(QStringLiteral("background"));
    QElapsedTimer timer;
    timer.start();
    const ClaudeResult result = answer(QStringLiteral("x"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QStringLiteral("background reply"));
    EXPECT_LT(timer.elapsed(), 15000);
    const qint64 background = claudeCalls().last().backgroundPid;
    ASSERT_GT(background, 0);
    // A live background child proves the reply did not wait for the pipe to close. It is killed
    // afterwards so it does not outlive the test.
    EXPECT_TRUE(processAlive(background));
    ::kill(static_cast<pid_t>(background), SIGKILL);
}

TEST_F(ClaudeService, RequestsMadeTogetherRunOneAfterTheOther)
{
    ASSERT_TRUE(start().ok());
    machine.setMode(QStringLiteral("normal"));
    service.setSearchEnvironment(machine.search);
    // Slow replies, so overlapping children would show in the log.
    machine.search.environment.insert(QStringLiteral("FAKE_CLAUDE_DELAY"), QStringLiteral("0.3"));
    ClaudeProcessService slow;
    slow.setSearchEnvironment(machine.search);
    ASSERT_TRUE(awaitResult([&](auto done) { slow.startSession(container, done); }).ok());

    QStringList order;
    int finished = 0;
    for (const QString& prompt : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
        // prompt is captured by value so each callback records its own text.
        slow.sendMessage(prompt, true, true, [&order, &finished, prompt](const ClaudeResult& r) {
            EXPECT_TRUE(r.ok());
            order << prompt;
            ++finished;
        });
    }
    // Right after three requests are queued, the service reports itself busy.
    EXPECT_TRUE(slow.isBusy());
    ASSERT_TRUE(test::waitUntil([&] { return finished == 3; }, kWaitDeadline));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    const QList<FakeCall> calls = claudeCalls();
    // At least two openings plus three requests. The last three logged calls are the queued ones,
    // and the prompt sits at index 2, after "-p" and "-c".
    ASSERT_GE(calls.size(), 4);
    const QList<FakeCall> last(calls.end() - 3, calls.end());
    EXPECT_EQ(last[0].arguments.value(2), QStringLiteral("first"));
    EXPECT_EQ(last[2].arguments.value(2), QStringLiteral("third"));
    for (int i = 1; i < 3; ++i) {
        ASSERT_GE(last[i - 1].doneOrder, 0);
        // Every call must start after the previous one ended, proving the requests ran one at a
        // time.
        EXPECT_GT(last[i].startOrder, last[i - 1].doneOrder) << "call " << i << " began before the previous one ended";
    }
}

TEST_F(ClaudeService, CallbackIsSkippedWhenItsContextIsGone)
{
    ASSERT_TRUE(start().ok());
    bool called = false;
    auto* context = new QObject;
    // The third argument ties the callback to context. Deleting context before the reply arrives
    // must suppress the callback.
    service.sendInterviewAnswer(QStringLiteral("x"), [&](const ClaudeResult&) { called = true; }, context);
    delete context;
    bool second = false;
    // Requests run in order, so when this second callback fires the first request has finished
    // too.
    service.sendInterviewAnswer(QStringLiteral("y"), [&](const ClaudeResult&) { second = true; });
    ASSERT_TRUE(test::waitUntil([&] { return second; }, kWaitDeadline));
    EXPECT_FALSE(called);
}

TEST_F(ClaudeService, ShutdownEndsTheRunningChild)
{
    ASSERT_TRUE(start().ok());
    machine.search.environment.insert(QStringLiteral("FAKE_CLAUDE_DELAY"), QStringLiteral("60"));
    ClaudeProcessService slow;
    slow.setSearchEnvironment(machine.search);
    ASSERT_FALSE(slow.initialize().has_value());
    // A folder without an opening: sendMessage needs only the three values.
    slow.startSession(container, nullptr);
    // Two logged calls: service's opening and slow's opening, which is now sleeping.
    ASSERT_TRUE(test::waitUntil([&] { return claudeCalls().size() == 2; }, kWaitDeadline));
    bool called = false;
    // Queued behind the running opening, so it must never start.
    slow.sendMessage(QStringLiteral("queued"), true, true, [&](const ClaudeResult&) { called = true; });
    const qint64 pid = claudeCalls().last().pid;
    ASSERT_TRUE(processAlive(pid));
    QElapsedTimer timer;
    timer.start();
    slow.shutdown();
    // Shutdown ends the child rather than waiting out its 60 seconds.
    EXPECT_LT(timer.elapsed(), kWaitDeadlineMs) << "shutdown waited for the child's minute";
    EXPECT_TRUE(test::waitUntil([&] { return !processAlive(pid); }, kWaitDeadline));
    // 50 ms of event processing gives any late callback a chance to run before called is checked.
    QTest::qWait(50);
    EXPECT_FALSE(called);
    EXPECT_EQ(claudeCalls().size(), 2); // the queued request never started
}
