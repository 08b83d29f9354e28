/*
 * Tests ChatViewModel against the fake `claude` that InterviewFixture installs. Each test builds a
 * model over the fixture's services, sends answers through sendMessage and waits on its completion
 * callback, then checks the turns, error text, waiting flag, queue of waiting answers, log lines
 * and saved files. The helpers share the fixture's context: send blocks until one request ends,
 * whether with a reply or a failure. transcriptPath names chat_history.json in the documents
 * folder, and speakers reduces turns to who spoke. Tests that need a running `claude` call
 * openConversation first; before it, a send fails with "Claude process is not running".
 */
#include "InterviewFixture.h"

#include "model/ProjectModel.h"
#include "platform/Log.h"
#include "workflow/ChatViewModel.h"
#include "workspace/LocalStorageService.h"

#include <QSaveFile>
#include <QSignalSpy>

namespace orva::test {
namespace {

class ChatViewModelTest : public InterviewFixture {
protected:
    void SetUp() override
    {
        InterviewFixture::SetUp();
        // The prompt documents are not needed: the fake answers by prompt text.
        QDir().mkpath(workspacePath(QStringLiteral("ZAVE/project")));
    }

    // Waits for the completion callback, which runs on failure as well as on a reply. An ASSERT
    // failing in this void helper returns only from send, so the calling test goes on after a
    // timeout.
    void send(ChatViewModel& model, const QString& text)
    {
        bool done = false;
        model.sendMessage(text, [&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    QString transcriptPath() const { return context.context().documentsPath + QStringLiteral("/chat_history.json"); }

    std::optional<QList<ChatHistory>> savedTranscript() const
    {
        // Yields an empty optional when the file's content does not decode as a list of turns.
        return decodeChatHistoryList(readFile(transcriptPath()));
    }

    // A turn's question field holds the speaker, "User" or "Claude", and its answer field holds
    // the text, so this gives the order of speakers.
    static QStringList speakers(const QList<ChatHistory>& turns)
    {
        QStringList result;
        for (const ChatHistory& turn : turns)
            result << turn.question;
        return result;
    }
};

// startMonitoring writes the state file itself before any `claude` runs and registers a handler
// with the monitor.
TEST_F(ChatViewModelTest, StartMonitoringMarksTheInterviewRunningAndWatchesIt)
{
    ChatViewModel model(services);
    LogCapture log;
    model.startMonitoring();

    const auto state = decodeInterviewState(readFile(workspacePath(QStringLiteral("ZAVE/interview_state.json"))));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, InterviewState::Status::inProgress);
    // Whole seconds with a trailing Z: a timestamp with a fraction of a second or an offset would
    // fail this match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(state->timestamp).hasMatch());
    EXPECT_TRUE(monitor.hasInterviewStateHandler());
    const QStringList lines = log.lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("[ChatViewModel] Starting monitoring...")));
    // The log line quotes the file's exact content, so the file is read again here rather than
    // rebuilt.
    EXPECT_TRUE(lines.contains(QStringLiteral("[ChatViewModel] Initial state file created: ")
                               + QString::fromUtf8(readFile(workspacePath(QStringLiteral("ZAVE/interview_state.json"))))));
    // Other lines may come between, but the success line must be the last one logged.
    EXPECT_EQ(lines.last(), QStringLiteral("[ChatViewModel] Monitoring started successfully"));
}

TEST_F(ChatViewModelTest, TurnsKeepTheTextAsTypedAndRepliesWithoutEscapes)
{
    openConversation();
    ChatViewModel model(services);
    QSignalSpy scroll(&model, &ChatViewModel::scrollIDChanged);

    // Leading spaces and the trailing newline are kept in the stored turn and in the prompt, not
    // trimmed.
    send(model, QStringLiteral("  A habit tracker\n"));
    // A whitespace-only answer is dropped: it adds no turn and starts no child, yet send still
    // returns because its callback runs.
    send(model, QStringLiteral(" \n\t"));
    const QList<ChatHistory> turns = model.chatHistories();
    // Two turns: the first answer and its reply, with ids counted from 1.
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns[0].id, 1);
    EXPECT_EQ(turns[0].question, QStringLiteral("User"));
    EXPECT_EQ(turns[0].answer, QStringLiteral("  A habit tracker\n"));
    EXPECT_EQ(turns[1].id, 2);
    EXPECT_EQ(turns[1].question, QStringLiteral("Claude"));
    // The fake picks this reply by the prompt text, and the model stores it without escapes.
    EXPECT_EQ(turns[1].answer, QStringLiteral("답변 1 확인\n\n질문 2: 어떤 기능이 가장 중요한가요?"));
    // One scrollIDChanged per appended turn.
    EXPECT_EQ(scroll.count(), 2);
    EXPECT_FALSE(model.isWaitingForResponse());
    EXPECT_EQ(model.chatHistoryModel()->rowCount(), 2);
    EXPECT_EQ(model.chatHistoryModel()->data(model.chatHistoryModel()->index(1), ChatHistoryListModel::QuestionRole),
              QStringLiteral("Claude"));

    // The blank answer started no child.
    const QList<FakeCall> calls = claudeCalls();
    // The first call is openConversation's; the second carries the answer with -c, continuing that
    // conversation.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].arguments, (QStringList{QStringLiteral("-p"), QStringLiteral("-c"),
                                               ClaudeProcessService::interviewPrompt(QStringLiteral("  A habit tracker\n")),
                                               QStringLiteral("--dangerously-skip-permissions")}));
}

TEST_F(ChatViewModelTest, AFailedAnswerKeepsTheUserTurnAndReportsTheError)
{
    ChatViewModel model(services);
    LogCapture log;
    send(model, QStringLiteral("first"));
    // openConversation has not run yet, so the send fails and the user turn stays without a reply.
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Claude process is not running"));
    EXPECT_TRUE(log.contains(QStringLiteral("[ChatViewModel] Error sending message: Claude process is not running")));
    EXPECT_FALSE(model.isWaitingForResponse());
    ASSERT_EQ(model.chatHistories().size(), 1);

    openConversation();
    send(model, QStringLiteral("second"));
    const QList<ChatHistory> turns = model.chatHistories();
    ASSERT_EQ(turns.size(), 3);
    // The failed turn keeps its place; ids keep counting, so the reply to "second" is 3.
    EXPECT_EQ(speakers(turns), (QStringList{"User", "User", "Claude"}));
    EXPECT_EQ(turns[2].id, 3);
    // The next answer cleared the error; its reply came.
    EXPECT_TRUE(model.errorMessage().isEmpty());
}

// What claude says when an answer fails reaches the chat's error, and the
// log has one line for it; a large reply is shown whole but logged in part.
TEST_F(ChatViewModelTest, RepliesAndFailuresAsShownAndAsLogged)
{
    struct Case {
        const char* name;
        QByteArray mode;
        QString errorMessage;  // empty: the reply came
        QString logLine;       // a line the log holds
        qsizetype replySize;   // of the reply shown, when it came
    };
    // The mode file tells the fake how to answer. In the logged-out case the error shown has a
    // newline before claude's output, while the log joins the two with a dash, so the failure
    // takes one log line.
    const Case cases[] = {
        {"logged out", "stdout-only\n",
         QStringLiteral("Claude process terminated with exit code 1\nNot logged in · Please run /login"),
         QStringLiteral("[ChatViewModel] Error sending message: Claude process terminated with exit code 1 \u2014 "
                        "Not logged in · Please run /login"),
         0},
        {"a reply of a mebibyte", "megabyte\n", QString(), QString(), 1024 * 1024},
    };
    const QString modeFile = context.root() + QStringLiteral("/mode");
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_MODE_FILE=") + modeFile});
    openConversation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model per case, so the reply case expects exactly two turns.
        ChatViewModel model(services);
        // Rewritten before each send; the fake reads it at each run.
        writeScript(modeFile, c.mode);
        LogCapture log;
        send(model, QStringLiteral("answer"));
        EXPECT_EQ(model.errorMessage(), c.errorMessage);
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.text().left(2000).toStdString();
        }
        if (c.replySize > 0) {
            ASSERT_EQ(model.chatHistories().size(), 2);
            EXPECT_EQ(model.chatHistories().last().answer.size(), c.replySize);
        }
        // Even for a 1 MiB reply the log stays under twice the excerpt limit, so the reply is
        // logged in part.
        EXPECT_LT(log.text().size(), 2 * kLogExcerptLimit);
    }
}

// A reply that would set the terminal's title (OSC 0) and its clipboard
// (OSC 52) is logged as plain text: the log shows the sequences and a
// terminal the log is written to obeys none of them.
TEST_F(ChatViewModelTest, AReplysControlSequencesAreLoggedAsText)
{
    const QString modeFile = context.root() + QStringLiteral("/mode");
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_MODE_FILE=") + modeFile, QStringLiteral("FAKE_CLAUDE_EXIT_CODE=0")});
    openConversation();
    ChatViewModel model(services);
    // The reply holds raw ESC and BEL bytes around an OSC 0 and an OSC 52 sequence.
    writeScript(modeFile, "stdout-only\n질문이에요\x1b]0;owned\x07 \x1b]52;c;ZXZpbA==\x07끝\n");
    LogCapture log;
    send(model, QStringLiteral("answer"));
    ASSERT_EQ(model.chatHistories().size(), 2);
    const QString text = log.text();
    // Each control byte appears in the log as the four characters of its \x escape.
    EXPECT_TRUE(log.contains(QStringLiteral("[ChatViewModel] - claude 응답: 질문이에요\\x1b]0;owned\\x07 "
                                            "\\x1b]52;c;ZXZpbA==\\x07끝")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x1b)));
    EXPECT_FALSE(text.contains(QChar(0x07)));
}

TEST_F(ChatViewModelTest, TheNextAnswerClearsTheErrorWhetherSentOrQueued)
{
    // A model whose error can be set directly, as a failed send sets it.
    struct Model : ChatViewModel {
        using ChatViewModel::ChatViewModel;
        using ChatViewModel::setErrorMessage;
    };
    struct Case {
        const char* name;
        bool replyAwaited; // an earlier answer is still on its way
        QString answer;
        bool cleared;
    };
    const QList<Case> cases = {
        {"sent at once", false, QStringLiteral("next answer"), true},
        {"waits its turn", true, QStringLiteral("next answer"), true},
        {"blank answer, ignored", false, QStringLiteral(" \n\t"), false},
        {"blank answer while waiting", true, QStringLiteral(" "), false},
    };
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_DELAY=0.3")});
    openConversation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(services);
        int done = 0;
        if (c.replyAwaited)
            model.sendMessage(QStringLiteral("earlier answer"), [&done] { ++done; });
        // Set after any earlier send has started, so the queued cases test clearing by an answer
        // that must wait.
        model.setErrorMessage(QStringLiteral("Claude process terminated with exit code 1"));
        QSignalSpy errorChanges(&model, &ChatViewModel::errorMessageChanged);
        model.sendMessage(c.answer, [&done] { ++done; });
        // Checked at once after sendMessage: the error is cleared when the answer is given, not
        // when it is sent, and a blank answer leaves it.
        EXPECT_EQ(model.errorMessage().isEmpty(), c.cleared);
        EXPECT_EQ(model.hasErrorMessage(), !c.cleared);
        // Exactly one change signal when cleared, none when the error stays.
        EXPECT_EQ(errorChanges.count(), c.cleared ? 1 : 0);
        // Blank answers also run their callbacks: in the blank-while-waiting case both callbacks
        // count, giving 2.
        ASSERT_TRUE(waitUntil([&] { return done == (c.replyAwaited ? 2 : 1); }));
        ASSERT_TRUE(waitUntil([&] { return !model.isWaitingForResponse(); }));
        // The replies that arrive neither set nor clear the error.
        EXPECT_EQ(model.errorMessage().isEmpty(), c.cleared) << "the replies that came set no error";
    }
}

TEST_F(ChatViewModelTest, AnswersGivenWhileWaitingAreSentOneAtATime)
{
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_DELAY=0.2")});
    openConversation();
    ChatViewModel model(services);
    QList<bool> waiting;
    // Records every change of the waiting flag; the test expects true then false, so the flag
    // stays set across both requests.
    QObject::connect(&model, &ChatViewModel::isWaitingForResponseChanged, [&] { waiting << model.isWaitingForResponse(); });
    // What the list of waiting answers held each time it changed, and the
    // turns there were then: a waiting answer leaves it once its turn is in.
    QList<QStringList> waitingLists;
    QList<qsizetype> turnsThen;
    // Captures the queue and the turn count at each change, to show a turn is appended before its
    // answer leaves the queue.
    QObject::connect(&model, &ChatViewModel::waitingAnswersChanged, [&] {
        waitingLists << model.waitingAnswers();
        turnsThen << model.chatHistories().size();
    });

    int done = 0;
    model.sendMessage(QStringLiteral("one"), [&] { ++done; });
    EXPECT_TRUE(model.waitingAnswers().isEmpty()) << "sent at once, it never waited";
    model.sendMessage(QStringLiteral("two"), [&] { ++done; });
    // The second answer waits in the queue and has no turn yet.
    EXPECT_EQ(model.waitingAnswers(), QStringList{QStringLiteral("two")});
    EXPECT_EQ(model.chatHistories().size(), 1) << "its turn comes when it is sent";
    EXPECT_TRUE(model.isWaitingForResponse());
    ASSERT_TRUE(waitUntil([&] { return done >= 1; }));
    EXPECT_TRUE(model.waitingAnswers().isEmpty());
    EXPECT_EQ(waitingLists, (QList<QStringList>{{QStringLiteral("two")}, {}}));
    // "two" joined the queue with 1 turn (one); it left with 3 (one, the reply, two).
    EXPECT_EQ(turnsThen, (QList<qsizetype>{1, 3})) << "the turn of \"two\" is appended before it leaves the list";
    EXPECT_TRUE(model.isWaitingForResponse()) << "the second reply is still due";
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    EXPECT_FALSE(model.isWaitingForResponse());
    EXPECT_EQ(waiting, (QList<bool>{true, false}));

    const QList<ChatHistory> turns = model.chatHistories();
    EXPECT_EQ(speakers(turns), (QStringList{"User", "Claude", "User", "Claude"}));
    EXPECT_EQ(turns[2].answer, QStringLiteral("two"));
    for (int i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i].id, i + 1);

    const QList<FakeCall> calls = claudeCalls();
    ASSERT_EQ(calls.size(), 3);
    // calls[0] is openConversation's; the second answer's child started only after the first one's
    // ended.
    EXPECT_LT(calls[1].doneOrder, calls[2].startOrder) << "two claude children ran side by side";
}

TEST_F(ChatViewModelTest, CompletionSavesTheTranscriptWithTheLastReply)
{
    // `claude` marks the interview completed a while before its last reply is out.
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_COMPLETE_DELAY=0.6")});
    openConversation();
    ChatViewModel model(services);
    model.startMonitoring();
    LogCapture log;
    send(model, QStringLiteral("idea"));
    send(model, QStringLiteral("answer 2"));
    bool lastDone = false;
    model.sendMessage(QStringLiteral("answer 3"), [&] { lastDone = true; });
    // The fake marks the interview completed before the last reply is out, so completion comes
    // while the model still waits.
    ASSERT_TRUE(waitUntil([&] { return model.isInterviewCompleted(); }));
    EXPECT_TRUE(model.isWaitingForResponse());
    ASSERT_TRUE(waitUntil([&] { return lastDone; }));

    const auto saved = savedTranscript();
    ASSERT_TRUE(saved);
    // Six turns, three answers and three replies: the saved transcript includes the reply that
    // arrived after completion.
    ASSERT_EQ(saved->size(), 6);
    EXPECT_EQ(saved->last().question, QStringLiteral("Claude"));
    EXPECT_EQ(saved->last().answer, QStringLiteral("인터뷰가 완료되었습니다.\n이제 문서를 만들 수 있어요."));
    EXPECT_TRUE(log.contains(QStringLiteral("[ChatViewModel] Interview completed!")));
}

TEST_F(ChatViewModelTest, InterviewStateTextsAreCheckedStrictly)
{
    struct Case {
        const char* text;
        const char* line;
        bool completes;
    };
    // An unknown status, a missing last_updated and text that is not JSON all fail to decode; only
    // a completed status with a timestamp completes.
    const QList<Case> cases = {
        {R"({"status":"in_progress","last_updated":"2025-03-01T09:30:00Z"})", "[ChatViewModel] Interview still in progress", false},
        {R"({"status":"done","last_updated":"2025-03-01T09:30:00Z"})", "[ChatViewModel] Failed to decode interview state", false},
        {R"({"status":"completed"})", "[ChatViewModel] Failed to decode interview state", false},
        {"not json", "[ChatViewModel] Failed to decode interview state", false},
        {R"({"status":"completed","last_updated":"2025-03-01T09:30:00Z"})", "[ChatViewModel] Interview completed!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChatViewModel model(services);
        LogCapture log;
        model.checkInterviewState(QString::fromUtf8(c.text));
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
        EXPECT_EQ(model.isInterviewCompleted(), c.completes);
        // The transcript is written only when the state completes.
        EXPECT_EQ(QFileInfo::exists(transcriptPath()), c.completes);
    }
}

// The state file as `claude` may write it, through the monitor: the reader
// gets the file's own bytes, so one byte-order mark is allowed and a second
// is not.
TEST_F(ChatViewModelTest, AStateFileWithAByteOrderMarkCompletesAndOneWithTwoDoesNot)
{
    const QByteArray completed = R"({"status":"completed","last_updated":"2025-03-01T09:30:00Z"})";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* line;
        bool completes;
    };
    const QList<Case> cases = {
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + completed, "[ChatViewModel] Failed to decode interview state", false},
        {"one mark", "\xEF\xBB\xBF" + completed, "[ChatViewModel] Interview completed!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatViewModel model(services);
        model.startMonitoring();
        LogCapture log;
        // QSaveFile writes a temporary file and renames it on commit, so the monitor never sees a
        // partly written state file.
        QSaveFile file(workspacePath(QStringLiteral("ZAVE/interview_state.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        ASSERT_TRUE(file.commit());
        ASSERT_TRUE(waitUntil([&] { return log.contains(QString::fromUtf8(c.line)); }));
        EXPECT_EQ(model.isInterviewCompleted(), c.completes);
        // Stops the watch so the next case's model registers its own.
        monitor.stopInterviewStateMonitoring();
    }
}

TEST_F(ChatViewModelTest, ResetStartsAnEmptyInterviewAndIgnoresTheReplyOnItsWay)
{
    useFakeClaude(claude, context.context().homePath, logFile(),
                  {QStringLiteral("FAKE_CLAUDE_STATE=") + context.root() + QStringLiteral("/claude.state"),
                   QStringLiteral("FAKE_CLAUDE_DELAY=0.3")});
    openConversation();
    ChatViewModel model(services);
    send(model, QStringLiteral("old idea"));
    // Completes the interview directly, without the monitor.
    model.checkInterviewState(QStringLiteral(R"({"status":"completed","last_updated":"2025-03-01T09:30:00Z"})"));
    ASSERT_TRUE(model.isInterviewCompleted());

    bool inFlightDone = false;
    // One answer is in flight and the next waits behind it when reset comes.
    model.sendMessage(QStringLiteral("old answer"), [&] { inFlightDone = true; });
    model.sendMessage(QStringLiteral("queued answer"));
    EXPECT_EQ(model.waitingAnswers(), QStringList{QStringLiteral("queued answer")});
    const QUuid before = model.scrollID();
    QSignalSpy waitingChanged(&model, &ChatViewModel::waitingAnswersChanged);
    model.resetInterview();
    EXPECT_TRUE(model.waitingAnswers().isEmpty());
    // Emptying the queue emits one change.
    EXPECT_EQ(waitingChanged.count(), 1);
    EXPECT_TRUE(model.chatHistories().isEmpty());
    EXPECT_FALSE(model.isInterviewCompleted());
    EXPECT_FALSE(model.isWaitingForResponse());
    EXPECT_TRUE(model.errorMessage().isEmpty());
    // A new scroll id is drawn, so views scroll for the new interview.
    EXPECT_NE(model.scrollID(), before);

    // The old reply still runs its callback but adds no turn to the reset history.
    ASSERT_TRUE(waitUntil([&] { return inFlightDone; }));
    EXPECT_TRUE(model.chatHistories().isEmpty());
    // Three calls: openConversation's, "old idea" and "old answer"; the queued answer was never
    // sent.
    EXPECT_EQ(claudeCalls().size(), 3) << "the old interview's queued answer must be dropped";

    send(model, QStringLiteral("new idea"));
    ASSERT_EQ(model.chatHistories().size(), 2);
    EXPECT_EQ(model.chatHistories()[0].id, 1);
    EXPECT_EQ(model.chatHistories()[0].answer, QStringLiteral("new idea"));
    // Requests run in order: a queued answer still sent would have come before the new idea.
    const QList<FakeCall> calls = claudeCalls();
    // A fourth call only, for the new idea; a surviving queued answer would have made five.
    ASSERT_EQ(calls.size(), 4) << "the old interview's queued answer must be dropped";
    EXPECT_TRUE(calls.last().arguments.join(u' ').contains(QStringLiteral("new idea")));
}

} // namespace
} // namespace orva::test
