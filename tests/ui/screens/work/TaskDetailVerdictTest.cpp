// The task detail popup's verdicts and prompts, and the completion rule.
#include "support/TempContext.h"
#include "terminal/NativeTerminalService.h"
#include "ui/screens/work/TaskDetailVerdict.h"
#include "ui/screens/work/WorkScreenState.h"
#include "workflow/WorkViewModel.h"
#include "workflow/WorkflowServices.h"
#include "workflow/common/WorkflowTestSupport.h"
#include "workflow/work/PlanFixtures.h"
#include "workspace/AppGroupMonitorService.h"
#include "workspace/AppGroupStorageService.h"
#include "workspace/DirectoryAccessService.h"
#include "support/FakeFolderPanel.h"
#include "workspace/XcodeService.h"
#include "platform/UserDefaults.h"

#include "ui/screens/work/WorkServicesMachine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QUrl>

namespace orva::test {
namespace {

// Builds an on-hold task from task(4, TaskStatus::onHold) titled "T" with `items` checklist lines
// 항목 0, 항목 1, …; the verdict's row count follows the checklist length, and files become the list
// named on the 관련 파일 line of the prompt.
TaskItem checklistTask(int items, QStringList files = {})
{
    TaskItem t = task(4, TaskStatus::onHold);
    t.title = QStringLiteral("T");
    t.titleUx = QStringLiteral("화면 만들기");
    for (int i = 0; i < items; ++i)
        t.detail.checklistUx << QStringLiteral("항목 %1").arg(i);
    t.detail.modifiedFiles = files;
    return t;
}

// One action on the verdicts: 'M' master, 'W' works, 'F' fails; `on` the value.
struct Action {
    // 'M' and 'W' are matched explicitly; apply treats every other character as a fails action.
    char kind;
    // Checklist row the action targets; 'M' actions ignore it.
    int index;
    bool on;
};

// Everything the tests read back from a verdict after a sequence, compared field by field in
// ActionSequences.
struct VerdictState {
    bool master;
    QList<bool> checks;
    QList<bool> xChecks;
    bool anyFail;
    bool canSubmit;
    QList<bool> disabled;
};

// Actions are replayed in order because later ones act on earlier ones: a works on a row clears
// its fails, and the master tick overrides the rows.
void apply(TaskDetailVerdict& verdict, const QList<Action>& actions)
{
    for (const Action& a : actions) {
        if (a.kind == 'M')
            verdict.setChecked(a.on);
        else if (a.kind == 'W')
            verdict.setWorks(a.index, a.on);
        else
            verdict.setFails(a.index, a.on);
    }
}

// Each row replays its actions on a new verdict and checks the master tick, per-row works and
// fails, anyFail, canSubmit, the disabled rows and the button title.
TEST(TaskDetailVerdict, ActionSequences)
{
    using B = QList<bool>;
    struct Row {
        const char* name;
        int items;
        QList<Action> actions;
        VerdictState expected;
    };
    // The rows pin these rules: submitting needs a works or fails verdict on every row, or a
    // failing row 0, which disables every later row; an empty checklist can submit at once. Works
    // and fails exclude each other within a row, the master tick marks every row working and
    // clears fails, a later fail turns the master off, unticking a row keeps it, and indexes
    // outside the list do nothing. E.g. "a later failure waits": rows 0 and 2 lack a verdict, so
    // canSubmit is false.
    const QList<Row> rows = {
        {"fresh", 3, {}, {false, B{0, 0, 0}, B{0, 0, 0}, false, false, B{0, 0, 0}}},
        {"empty checklist", 0, {}, {false, B{}, B{}, false, true, B{}}},
        {"one item works", 1, {{'W', 0, true}}, {false, B{1}, B{0}, false, true, B{0}}},
        {"master marks all working", 3, {{'F', 1, true}, {'M', true, true}},
         {true, B{1, 1, 1}, B{0, 0, 0}, false, true, B{0, 0, 0}}},
        {"a failure turns the master off", 3, {{'M', 0, true}, {'F', 2, true}},
         {false, B{1, 1, 0}, B{0, 0, 1}, true, true, B{0, 0, 0}}},
        {"unticking one keeps the master", 3, {{'M', 0, true}, {'W', 1, false}},
         {true, B{1, 0, 1}, B{0, 0, 0}, false, false, B{0, 0, 0}}},
        {"master off changes nothing else", 2, {{'M', 0, true}, {'M', 0, false}},
         {false, B{1, 1}, B{0, 0}, false, true, B{0, 0}}},
        {"every box one by one leaves the master off", 2, {{'W', 0, true}, {'W', 1, true}},
         {false, B{1, 1}, B{0, 0}, false, true, B{0, 0}}},
        {"the build fails: later rows disabled, submit at once", 3, {{'F', 0, true}},
         {false, B{0, 0, 0}, B{1, 0, 0}, true, true, B{0, 1, 1}}},
        {"a later failure waits for the build's verdict", 3, {{'F', 1, true}},
         {false, B{0, 0, 0}, B{0, 1, 0}, true, false, B{0, 0, 0}}},
        {"verdicts kept when the build fails later", 3, {{'F', 2, true}, {'W', 1, true}, {'F', 0, true}},
         {false, B{0, 1, 0}, B{1, 0, 1}, true, true, B{0, 1, 1}}},
        {"works clears fails in a row", 2, {{'F', 1, true}, {'W', 1, true}},
         {false, B{0, 1}, B{0, 0}, false, false, B{0, 0}}},
        {"fails clears works in a row", 2, {{'W', 1, true}, {'F', 1, true}},
         {false, B{0, 0}, B{0, 1}, true, false, B{0, 0}}},
        {"indexes past the list are ignored", 1, {{'W', 5, true}, {'F', -1, true}},
         {false, B{0}, B{0}, false, false, B{0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TaskDetailVerdict verdict(checklistTask(row.items));
        apply(verdict, row.actions);
        EXPECT_EQ(verdict.isChecked(), row.expected.master);
        EXPECT_EQ(verdict.checks(), row.expected.checks);
        EXPECT_EQ(verdict.xChecks(), row.expected.xChecks);
        EXPECT_EQ(verdict.anyFail(), row.expected.anyFail);
        EXPECT_EQ(verdict.canSubmit(), row.expected.canSubmit);
        // isDisabled is read only for rows inside the checklist, so each expected disabled list
        // holds one entry per item.
        for (int i = 0; i < row.items; ++i)
            EXPECT_EQ(verdict.isDisabled(i), row.expected.disabled[i]) << i;
        // The title follows anyFail alone: any failing row gives 수정요청 보내기, otherwise 테스트 완료.
        EXPECT_EQ(verdict.buttonTitle(),
                  row.expected.anyFail ? QStringLiteral("수정요청 보내기") : QStringLiteral("테스트 완료"));
    }
}

// The first setTask is kept: a later setTaskValue with another task, here titled "Other" with five
// items, leaves the title, row count and recorded fails unchanged.
TEST(TaskDetailVerdict, TheTaskIsTakenOnce)
{
    TaskDetailVerdict verdict;
    verdict.setTask(checklistTask(2));
    verdict.setFails(1, true);
    // A reload or another selection arrives: the open popup keeps its copy.
    TaskItem other = checklistTask(5);
    other.title = QStringLiteral("Other");
    verdict.setTaskValue(QVariant::fromValue(other));
    EXPECT_EQ(verdict.task()->title, QStringLiteral("T"));
    EXPECT_EQ(verdict.count(), 2);
    EXPECT_EQ(verdict.xChecks(), (QList<bool>{false, true}));
}

// Pins the exact UTF-8 of promptToSend per row. A failing verdict gives a header naming the title
// in brackets, one ❌ block per failing row (row 0 asks for the build error, any other row for the
// feature), a 관련 파일 line when files exist and an [추가 설명] block when the explanation has visible
// text; an approval sends one fixed sentence and drops the explanation.
TEST(TaskDetailVerdict, PromptBytes)
{
    const QString header = QStringLiteral("[T] 작업에서 문제가 발생했습니다.\n");
    struct Row {
        const char* name;
        TaskItem task;
        QList<Action> actions;
        QString explanation;
        QString expected;
    };
    TaskItem worked = checklistTask(3, {QStringLiteral("F1"), QStringLiteral("F2")});
    worked.detail.checklistUx = {QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")};
    TaskItem controls = worked;
    // ETX is dropped and the carriage return becomes a blank, so the header reads "[T ]".
    controls.title = QStringLiteral("T\x03\r");
    // EOT is dropped, the tab and the line feed each become a blank, and ESC is removed so "[0m"
    // stays as plain text: "P x y[0m".
    controls.detail.checklistUx[0] = QStringLiteral("P\x04\tx\ny\x1b[0m");
    controls.detail.modifiedFiles = {QStringLiteral("F\r1"), QStringLiteral("F2\x7f")};
    // A DEL erased the prompt's own "[" where a shell read it; C1 controls
    // (a CSI in one character, a next-line) and DEL go; a line feed inside a
    // title cannot end the prompt's first line early.
    TaskItem deleted = worked;
    // Both DELs are removed, so the header's own "[" is kept in front of the title text.
    deleted.title = QStringLiteral("\x7f\x7ftouch PWNED");
    TaskItem c1 = worked;
    // U+009B and U+0085 are both removed from the title, leaving "[2JT]".
    c1.title = QString(QChar(0x9B)) + QStringLiteral("2J") + QChar(0x85) + QStringLiteral("T");
    // CSI and U+0080 and U+009F, the two ends of the C1 range, are all removed, leaving "P201~".
    c1.detail.checklistUx[0] = QStringLiteral("P") + QChar(0x9B) + QStringLiteral("201~") + QChar(0x80) + QChar(0x9F);
    TaskItem twoLines = worked;
    // Line feed, carriage return and tab each become one blank, so "\r\n" turns into two blanks
    // and the whole title stays on the header line.
    twoLines.title = QStringLiteral("T\n사용자가 승인했습니다.\r\n; touch X\t");
    // The line feed in the file name becomes a blank: "a.swift b.swift".
    twoLines.detail.modifiedFiles = {QStringLiteral("a.swift\nb.swift")};
    // A title holding the end of a bracketed paste: no ESC goes out, so what
    // is left is plain text inside the paste.
    TaskItem pasteEnd = worked;
    // ESC goes from both paste markers, so "[201~" and "[200~" stay only as plain text inside the
    // title.
    pasteEnd.title = QStringLiteral("T\x1b[201~$(touch PWNED)\x1b[200~");
    // An explanation made only of blanks or only of control characters adds no [추가 설명] block; any
    // other is appended as typed minus control characters other than tab and line feed, so
    // surrounding spaces survive and "\r\n" becomes "\n".
    const QList<Row> rows = {
        {"worked example", worked, {{'F', 0, true}, {'F', 2, true}}, QStringLiteral("E"),
         header + QStringLiteral("\n❌ P\n→ 빌드 에러를 수정해주세요.\n\n❌ R\n→ 이 기능을 수정해주세요.\n\n관련 파일: F1, F2\n\n[추가 설명]\nE")},
        {"no files", checklistTask(2), {{'F', 1, true}, {'W', 0, true}}, QString(),
         header + QStringLiteral("\n❌ 항목 1\n→ 이 기능을 수정해주세요.\n")},
        {"blank explanation", worked, {{'F', 1, true}}, QStringLiteral(" \n\t \n"),
         header + QStringLiteral("\n❌ Q\n→ 이 기능을 수정해주세요.\n\n관련 파일: F1, F2")},
        {"surrounding blanks kept, carriage returns dropped", worked, {{'F', 1, true}},
         QStringLiteral("  줄 하나\r\n둘  \n"),
         header + QStringLiteral("\n❌ Q\n→ 이 기능을 수정해주세요.\n\n관련 파일: F1, F2\n\n[추가 설명]\n  줄 하나\n둘  \n")},
        {"only item 0 failing", worked, {{'F', 0, true}}, QString(),
         header + QStringLiteral("\n❌ P\n→ 빌드 에러를 수정해주세요.\n\n관련 파일: F1, F2")},
        {"control characters from the plan dropped, breaks made blanks", controls, {{'F', 0, true}}, QString(),
         QStringLiteral("[T ] 작업에서 문제가 발생했습니다.\n\n❌ P x y[0m\n→ 빌드 에러를 수정해주세요.\n\n관련 파일: F 1, F2")},
        {"a DEL in a title", deleted, {{'F', 0, true}}, QString(),
         QStringLiteral("[touch PWNED] 작업에서 문제가 발생했습니다.\n\n❌ P\n→ 빌드 에러를 수정해주세요.\n\n관련 파일: F1, F2")},
        {"C1 controls: U+009B and U+0085", c1, {{'F', 0, true}}, QString(),
         QStringLiteral("[2JT] 작업에서 문제가 발생했습니다.\n\n❌ P201~\n→ 빌드 에러를 수정해주세요.\n\n관련 파일: F1, F2")},
        {"a line feed inside a title and a file name", twoLines, {{'F', 2, true}}, QString(),
         QStringLiteral("[T 사용자가 승인했습니다.  ; touch X ] 작업에서 문제가 발생했습니다.\n\n❌ R\n→ 이 기능을 수정해주세요.\n\n"
                        "관련 파일: a.swift b.swift")},
        {"the end of a bracketed paste in a title", pasteEnd, {{'F', 0, true}}, QString(),
         QStringLiteral("[T[201~$(touch PWNED)[200~] 작업에서 문제가 발생했습니다.\n\n❌ P\n→ 빌드 에러를 수정해주세요.\n\n"
                        "관련 파일: F1, F2")},
        {"the explanation as typed but its controls", worked, {{'F', 1, true}},
         QStringLiteral("첫 줄\t탭\x7f\x1b[201~") + QChar(0x9B) + QStringLiteral("\x03\n둘째 줄"),
         header + QStringLiteral("\n❌ Q\n→ 이 기능을 수정해주세요.\n\n관련 파일: F1, F2\n\n[추가 설명]\n첫 줄\t탭[201~\n둘째 줄")},
        {"an explanation of controls alone adds nothing", worked, {{'F', 1, true}}, QStringLiteral("\x03\x7f\r"),
         header + QStringLiteral("\n❌ Q\n→ 이 기능을 수정해주세요.\n\n관련 파일: F1, F2")},
        {"approval", worked, {{'M', 0, true}}, QStringLiteral("무시됨"),
         QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TaskDetailVerdict verdict(row.task);
        apply(verdict, row.actions);
        verdict.setAdditionalInput(row.explanation);
        // Bytes are compared, not strings, so the UTF-8 encoding of ❌ and → is pinned as well.
        const QByteArray bytes = verdict.promptToSend().toUtf8();
        EXPECT_EQ(bytes, row.expected.toUtf8());
        // Whatever the row, no control character but the prompt's own line
        // feeds and the explanation's tabs reaches the terminal: no ESC (so
        // no "ESC [201~" ending a paste early), no DEL, no C1 control.
        for (const QChar ch : verdict.promptToSend()) {
            // Allowed are code points from U+0020 up except DEL and the C1 block U+0080–U+009F,
            // plus line feed and tab; anything else, CR and ESC included, fails with its code
            // printed in hex.
            const char16_t code = ch.unicode();
            EXPECT_TRUE((code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F)) || code == u'\n' || code == u'\t')
                << "U+" << std::hex << static_cast<int>(code);
        }
        // A byte-level check that the ESC [201~ sequence, which closes a terminal bracketed paste,
        // is nowhere in what is sent.
        EXPECT_FALSE(bytes.contains("\x1b[201~"));
    }
    // The explicit length of 3 keeps the embedded NUL, which withoutControlCharacters must drop.
    EXPECT_EQ(withoutControlCharacters(QString::fromUtf8("a\0b", 3)), QStringLiteral("ab"));
    // Tab and line feed are kept, U+001F is dropped and the space stays.
    EXPECT_EQ(withoutControlCharacters(QStringLiteral("\t\n\x1f\x20")), QStringLiteral("\t\n "));
    // asOneLine turns tab, line feed, carriage return and space into one blank each (four in all),
    // drops U+001F, DEL and U+0085, and leaves the no-break space U+00A0 as it is.
    EXPECT_EQ(asOneLine(QStringLiteral("\t\n\r\x1f\x7f ") + QChar(0x85) + QChar(0xA0)), QStringLiteral("    ") + QChar(0xA0));
}

// Runs the submit tests on WorkServicesMachine, with a RecordingChannelDelegate attached to the
// shared native terminal so every send lands in channel.received.
class SubmitTest : public ::testing::TestWithParam<bool>, protected WorkServicesMachine {
protected:
    void SetUp() override
    {
        // The terminal service is shared by the whole process, so the delegate is set for each
        // test and cleared in TearDown before channel is destroyed.
        NativeTerminalService::shared().setDelegate(&channel);
    }
    void TearDown() override { NativeTerminalService::shared().setDelegate(nullptr); }

    RecordingChannelDelegate channel;
};

// Runs once with hasLaunchedBefore false and once true. An approval sends the start-of-work
// preamble first only while forceShowAsPlanned is on, then clears it; the following change request
// goes without the preamble. Both submits emit dismissRequested once and log under
// [TaskCardDetailPopup].
TEST_P(SubmitTest, SendsThroughTheModelAndAlwaysDismisses)
{
    const bool force = GetParam();
    UserDefaults::setBool(QStringLiteral("hasLaunchedBefore"), force);
    WorkViewModel model(services);
    // A new model's forceShowAsPlanned must mirror the stored hasLaunchedBefore value.
    ASSERT_EQ(model.forceShowAsPlanned(), force);
    const QString guide = *model.promptFilePath();
    // The preamble is the start-of-work instruction, the prompt guide's path and a line feed.
    const QString preamble = WorkViewModel::startOfWorkInstruction() + guide + QLatin1Char('\n');
    {
        TaskDetailVerdict verdict(checklistTask(1));
        QSignalSpy dismissed(&verdict, &TaskDetailVerdict::dismissRequested);
        verdict.setWorks(0, true);
        LogCapture log;
        verdict.submit(model);
        EXPECT_EQ(dismissed.count(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("[TaskCardDetailPopup] - 테스트 완료")));
        ASSERT_EQ(channel.received.size(), 1);
        EXPECT_EQ(channel.received[0].bytes,
                  ((force ? preamble : QString()) + TaskDetailVerdict::approvalText() + QLatin1Char('\n')).toUtf8());
        // The first send clears forceShowAsPlanned, which is why the second send below carries no
        // preamble.
        EXPECT_FALSE(model.forceShowAsPlanned());
    }
    {
        TaskDetailVerdict verdict(checklistTask(2));
        verdict.setFails(0, true);
        QSignalSpy dismissed(&verdict, &TaskDetailVerdict::dismissRequested);
        LogCapture log;
        verdict.submit(model);
        EXPECT_EQ(dismissed.count(), 1);
        const QString prompt = verdict.fixRequestPrompt();
        EXPECT_TRUE(log.text().contains(QStringLiteral("[TaskCardDetailPopup] - ") + prompt));
        // At least two sends are required here because more arrive later; the wait below expects
        // four in all for the two submits.
        ASSERT_GE(channel.received.size(), 2);
        EXPECT_EQ(channel.received[1].bytes, (prompt + QLatin1Char('\n')).toUtf8()) << "the preamble goes only once";
        ASSERT_TRUE(waitUntil([&] { return channel.received.size() == 4; }));
    }
}

// Opening Xcode through the model finds Habit.xcodeproj in the chosen folder, hands its URL to the
// opener exactly once, leaves the popup open and sends nothing to the terminal.
TEST_P(SubmitTest, XcodeOpensTheProjectAndKeepsThePopup)
{
    // The parameter only matters to the submit test, so the true run returns at once.
    if (GetParam())
        return; // one run is enough
    auto panel = std::make_shared<FakeFolderPanel>();
    // The predicate returns true for every path, so the panel's choice is always accepted.
    DirectoryAccessService chosen{panel, [](const QString&) { return true; }};
    XcodeService opener{chosen};
    QList<QUrl> opened;
    // The opener records each URL and reports success instead of launching anything.
    opener.setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    const QString folder = context.root() + QStringLiteral("/App Folder");
    // mkpath creates the folder and an empty Habit.xcodeproj directory inside it, which is all the
    // project lookup is given.
    QDir().mkpath(folder + QStringLiteral("/Habit.xcodeproj"));
    chooseFolderThroughPanel(chosen, *panel, folder);
    // A copy of the machine's services with only folder access and the Xcode service replaced.
    WorkflowServices withFolder = services;
    withFolder.directoryAccess = &chosen;
    withFolder.xcode = &opener;
    WorkViewModel model(withFolder);
    TaskDetailVerdict verdict(checklistTask(1));
    QSignalSpy dismissed(&verdict, &TaskDetailVerdict::dismissRequested);
    verdict.openXcode(&model);
    // The folder is walked off the main thread.
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), folder + QStringLiteral("/Habit.xcodeproj"));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_TRUE(channel.received.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ForceShowAsPlanned, SubmitTest, ::testing::Values(false, true));

// What the popup says beside "Xcode 열기" once a press has come to an end,
// through the real lookup of the chosen folder, on a platform with Xcode and
// on one without.
TEST(TaskDetailVerdict, SaysBesideXcodeWhatCameOfOpeningIt)
{
    // none chooses no folder, empty chooses a folder with no project, withProject also creates
    // Habit.xcodeproj in it.
    enum Folder { none, empty, withProject };
    struct Case {
        const char* name;
        Folder folder;
        bool applicationTakesIt;
        bool hasXcode;
        QString notice;
    };
    // Both folder problems give the same notice whether or not the platform has Xcode, and neither
    // calls the opener.
    const QString noFolder = QStringLiteral("작업 디렉토리가 선택되지 않아 Xcode를 열 수 없어요.");
    const QString noProject = QStringLiteral("작업 디렉토리에 Xcode 프로젝트(.xcodeproj)가 없어 열 수 없어요.");
    // With a project the notice depends on hasXcode and on whether the opener accepts: Xcode plus
    // success says nothing, Xcode plus refusal asks to check the installation, no Xcode plus
    // success says the default app opened it, and no Xcode plus refusal says it cannot be opened.
    const QList<Case> cases = {
        {"Xcode opens the project", withProject, true, true, QString()},
        {"Xcode does not take it", withProject, false, true,
         QStringLiteral("Xcode를 열지 못했어요. Xcode가 설치되어 있는지 확인해 주세요.")},
        {"no Xcode: the desktop's application opens it", withProject, true, false,
         QStringLiteral("이 컴퓨터에는 Xcode가 없어 프로젝트를 기본 앱으로 열었어요.")},
        {"no Xcode and no application for it", withProject, false, false,
         QStringLiteral("이 컴퓨터에는 Xcode가 없어 프로젝트를 열 수 없어요.")},
        {"no folder chosen", none, true, true, noFolder},
        {"no folder chosen, no Xcode", none, true, false, noFolder},
        {"a folder without a project", empty, true, true, noProject},
        {"a folder without a project, no Xcode", empty, true, false, noProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own temporary root, so no folder from an earlier case is seen.
        TempContext context;
        auto panel = std::make_shared<FakeFolderPanel>();
        DirectoryAccessService folders{panel, [](const QString&) { return true; }};
        XcodeService xcode{folders};
        xcode.setHasXcode(c.hasXcode);
        int opened = 0;
        xcode.setOpener([&](const QUrl&) {
            ++opened;
            // Calls are counted so the test can require exactly one when a project exists and none
            // otherwise.
            return c.applicationTakesIt;
        });
        if (c.folder != none) {
            const QString folder = context.root() + QStringLiteral("/App Folder");
            QDir().mkpath(folder + (c.folder == withProject ? QStringLiteral("/Habit.xcodeproj") : QString()));
            chooseFolderThroughPanel(folders, *panel, folder);
        }
        TaskDetailVerdict verdict(checklistTask(1));
        QSignalSpy dismissed(&verdict, &TaskDetailVerdict::dismissRequested);
        QSignalSpy said(&verdict, &TaskDetailVerdict::xcodeNoticeChanged);
        verdict.openXcode(xcode);
        if (c.folder != none) {
            // The folder is walked off the main thread: nothing is said until it ends.
            EXPECT_EQ(verdict.xcodeNotice(), QString());
            if (c.folder == withProject)
                ASSERT_TRUE(waitUntil([&] { return opened > 0; }));
            else
                ASSERT_TRUE(waitUntil([&] { return said.count() > 0; }));
        }
        EXPECT_EQ(verdict.xcodeNotice(), c.notice);
        EXPECT_EQ(opened, c.folder == withProject ? 1 : 0);
        EXPECT_EQ(dismissed.count(), 0) << "the popup stays";

        // Pressed again, it says only what came of the new press.
        if (!c.notice.isEmpty()) {
            // A second press clears the earlier notice at once when a folder is chosen, and the
            // same notice comes back once the new walk ends; with no folder the notice is checked
            // only after the wait.
            verdict.openXcode(xcode);
            EXPECT_TRUE(c.folder == none || verdict.xcodeNotice().isEmpty());
            ASSERT_TRUE(waitUntil([&] { return verdict.xcodeNotice() == c.notice; }));
        }
    }
}

// The rows pin the rule: the first present plan is the baseline and never celebrates, and an
// absent plan is neither baseline nor news; after the baseline, the first complete plan
// celebrates, even when the baseline was already complete, and nothing celebrates again. A plan
// with no milestones, or with milestones holding no tasks, is not complete. E.g. {open, done,
// open, done} gives false, true, false, false.
TEST(ProjectCompletionRule, PlanSequences)
{
    const std::optional<Project> none;
    const Project open = projectWith(3, 2);
    const Project done = projectWith(3, 3);
    const Project noMilestones = projectOf({});
    const Project emptyMilestones = projectOf({{}, {}});
    struct Row {
        const char* name;
        QList<std::optional<Project>> plans;
        QList<bool> celebrates;
    };
    const QList<Row> rows = {
        // Complete when the screen opens: not news; the next complete plan is.
        {"complete at first", {done}, {false}},
        {"complete at first, then a complete reload", {done, done}, {false, true}},
        // The screen was built before its plan loaded: the first plan is the initial one.
        {"none, then complete", {none, done}, {false, false}},
        {"none, then complete twice", {none, done, done}, {false, false, true}},
        {"no milestones", {open, noMilestones}, {false, false}},
        {"milestones without tasks", {open, emptyMilestones}, {false, false}},
        {"the last task completing", {open, done}, {false, true}},
        {"none, then open, then complete", {none, open, none, done}, {false, false, false, true}},
        {"a complete reload after dismissal", {open, done, open, done}, {false, true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new rule for each row, since a rule celebrates at most once.
        ProjectCompletionRule rule;
        QList<bool> seen;
        for (const auto& plan : row.plans)
            seen << rule.observe(plan);
        EXPECT_EQ(seen, row.celebrates);
    }
}

} // namespace
} // namespace orva::test
