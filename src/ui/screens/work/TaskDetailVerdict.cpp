/*
 * Holds the verdicts of one opening of the task detail popup and turns them into the prompt for
 * claude. setTask takes the first task only and sizes the works and fails lists from its
 * checklist. setWorks, setFails and setChecked keep each row's two boxes exclusive and turn the
 * master box off while anything fails. canSubmit, buttonTitle and promptToSend read those lists,
 * and submit sends the fix request or the approval through the work model. openXcode clears the
 * notice, then fills it from the service's openFinished outcome through a connection that lasts
 * one answer.
 */
#include "ui/screens/work/TaskDetailVerdict.h"

#include "platform/Log.h"
#include "workspace/XcodeService.h"

namespace orva {

namespace {

bool isControl(char16_t code)
{
    // Below U+0020 (C0), U+007F (DEL) and U+0080 to U+009F (C1); for example ESC (0x1B) and U+0085
    // count, U+00A0 does not.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

QString withoutControlCharacters(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // Tab and line feed survive so the person's explanation keeps its layout; carriage return
        // is dropped with the rest.
        if (isControl(code) && code != u'\t' && code != u'\n')
            continue;
        result.append(ch);
    }
    return result;
}

QString asOneLine(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // Each tab, LF or CR becomes one blank, so "a\r\nb" becomes "a", two blanks, "b"; other
        // controls are dropped outright.
        if (code == u'\t' || code == u'\n' || code == u'\r')
            result.append(QLatin1Char(' '));
        else if (!isControl(code))
            result.append(ch);
    }
    return result;
}

TaskDetailVerdict::TaskDetailVerdict(const TaskItem& task, QObject* parent)
    : QObject(parent)
{
    setTask(task);
}

QString TaskDetailVerdict::approvalText()
{
    return QStringLiteral("사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요.");
}

QVariant TaskDetailVerdict::taskValue() const
{
    return task_ ? QVariant::fromValue(*task_) : QVariant();
}

void TaskDetailVerdict::setTask(const TaskItem& task)
{
    // A second call returns before any signal, so the lists stay sized to the first task's
    // checklist.
    if (task_)
        return;
    task_ = task;
    const qsizetype count = task.detail.checklistUx.size();
    // An empty checklist gives zero rows, for which canSubmit() is true and anyFail() false.
    checks_ = QList<bool>(count, false);
    xChecks_ = QList<bool>(count, false);
    emit taskChanged();
    emit verdictsChanged();
}

void TaskDetailVerdict::setTaskValue(const QVariant& value)
{
    // A value of any other type, an invalid QVariant among them, is ignored.
    if (value.metaType() == QMetaType::fromType<TaskItem>())
        setTask(value.value<TaskItem>());
}

QStringList TaskDetailVerdict::checklist() const
{
    return task_ ? task_->detail.checklistUx : QStringList();
}

void TaskDetailVerdict::setChecked(bool checked)
{
    if (isChecked_ == checked)
        return;
    isChecked_ = checked;
    // Turning the master box off leaves every row as it was.
    if (checked) {
        for (qsizetype i = 0; i < checks_.size(); ++i) {
            checks_[i] = true;
            xChecks_[i] = false;
        }
    }
    emit verdictsChanged();
}

QVariantList TaskDetailVerdict::checksValue() const
{
    QVariantList list;
    for (bool value : checks_)
        list.append(value);
    return list;
}

QVariantList TaskDetailVerdict::xChecksValue() const
{
    QVariantList list;
    for (bool value : xChecks_)
        list.append(value);
    return list;
}

bool TaskDetailVerdict::works(int index) const
{
    return index >= 0 && index < checks_.size() && checks_[index];
}

bool TaskDetailVerdict::fails(int index) const
{
    return index >= 0 && index < xChecks_.size() && xChecks_[index];
}

void TaskDetailVerdict::setWorks(int index, bool value)
{
    if (index < 0 || index >= checks_.size() || checks_[index] == value)
        return;
    checks_[index] = value;
    // Only a switch to "works" can clear a fail; failsChanged is a plain method here, and
    // isChecked reaches QML through verdictsChanged.
    const bool clearedFail = value && xChecks_[index];
    if (clearedFail)
        xChecks_[index] = false;
    if (clearedFail)
        failsChanged();
    emit verdictsChanged();
}

void TaskDetailVerdict::setFails(int index, bool value)
{
    if (index < 0 || index >= xChecks_.size() || xChecks_[index] == value)
        return;
    xChecks_[index] = value;
    // Either direction reruns failsChanged, so a fail left on another row still keeps the master
    // box off.
    if (value)
        checks_[index] = false;
    failsChanged();
    emit verdictsChanged();
}

void TaskDetailVerdict::failsChanged()
{
    // A failing item turns the master box off.
    if (anyFail())
        isChecked_ = false;
}

bool TaskDetailVerdict::isDisabled(int index) const
{
    // Row 0 is the build: while it fails, rows 1 and later are disabled, and row 0 itself never
    // is.
    return index >= 1 && !xChecks_.isEmpty() && xChecks_[0];
}

QVariantList TaskDetailVerdict::disabledRowsValue() const
{
    QVariantList list;
    for (int i = 0; i < count(); ++i)
        list.append(isDisabled(i));
    return list;
}

bool TaskDetailVerdict::anyFail() const
{
    return xChecks_.contains(true);
}

bool TaskDetailVerdict::canSubmit() const
{
    // A failing build alone allows submitting; otherwise every row needs a verdict, so [works,
    // none, fails] stops at row 1.
    if (!xChecks_.isEmpty() && xChecks_[0])
        return true;
    for (qsizetype i = 0; i < checks_.size(); ++i) {
        if (!checks_[i] && !xChecks_[i])
            return false;
    }
    return true;
}

QString TaskDetailVerdict::buttonTitle() const
{
    return anyFail() ? QStringLiteral("수정요청 보내기") : QStringLiteral("테스트 완료");
}

void TaskDetailVerdict::setAdditionalInput(const QString& text)
{
    if (additionalInput_ == text)
        return;
    additionalInput_ = text;
    emit additionalInputChanged();
}

QStringList TaskDetailVerdict::fixRequestLines() const
{
    if (!task_)
        return {};
    QStringList lines;
    // The "\n" ending this and each arrow line, joined with "\n" in fixRequestPrompt, leaves a
    // blank line between blocks.
    lines << QStringLiteral("[") + asOneLine(task_->title) + QStringLiteral("] 작업에서 문제가 발생했습니다.\n");
    const QStringList& items = task_->detail.checklistUx;
    // Bounded by both sizes in case the checklist and the verdict list differ.
    for (qsizetype i = 0; i < items.size() && i < xChecks_.size(); ++i) {
        if (!xChecks_[i])
            continue;
        lines << QStringLiteral("❌ ") + asOneLine(items[i]);
        // The first item's fix asks for the build error to be fixed.
        lines << (i == 0 ? QStringLiteral("→ 빌드 에러를 수정해주세요.\n") : QStringLiteral("→ 이 기능을 수정해주세요.\n"));
    }
    if (!task_->detail.modifiedFiles.isEmpty()) {
        QStringList files;
        for (const QString& file : task_->detail.modifiedFiles)
            files << asOneLine(file);
        lines << QStringLiteral("관련 파일: ") + files.join(QStringLiteral(", "));
    }
    return lines;
}

QString TaskDetailVerdict::fixRequestPrompt() const
{
    const QString joined = fixRequestLines().join(QLatin1Char('\n'));
    const QString explanation = withoutControlCharacters(additionalInput_);
    // An explanation of only whitespace is left out; any other is appended untrimmed after a blank
    // line.
    if (explanation.trimmed().isEmpty())
        return joined;
    return joined + QStringLiteral("\n\n[추가 설명]\n") + explanation;
}

QString TaskDetailVerdict::promptToSend() const
{
    return anyFail() ? fixRequestPrompt() : approvalText();
}

void TaskDetailVerdict::submit(WorkViewModel& viewModel)
{
    // Verdicts on two tasks are two inputs for claude, even two approvals.
    const std::optional<qint64> taskId = task_ ? std::optional<qint64>(task_->id) : std::nullopt;
    if (anyFail()) {
        const QString prompt = fixRequestPrompt();
        logLine(QStringLiteral("[TaskCardDetailPopup] - ") + prompt);
        viewModel.sendPrompt(prompt, taskId);
    } else {
        logLine(QStringLiteral("[TaskCardDetailPopup] - 테스트 완료"));
        viewModel.sendPrompt(approvalText(), taskId);
    }
    emit dismissRequested();
}

void TaskDetailVerdict::submit(QObject* viewModel)
{
    // A null or other object sends nothing, yet the popup is still asked to close.
    if (auto* model = qobject_cast<WorkViewModel*>(viewModel))
        submit(*model);
    else
        emit dismissRequested();
}

QString xcodeOpenNotice(XcodeService::OpenOutcome outcome, bool hasXcode)
{
    using Outcome = XcodeService::OpenOutcome;
    switch (outcome) {
    case Outcome::Opened:
        // Xcode taking the project leaves the notice empty.
        return hasXcode ? QString() : QStringLiteral("이 컴퓨터에는 Xcode가 없어 프로젝트를 기본 앱으로 열었어요.");
    case Outcome::NoFolder:
        return QStringLiteral("작업 디렉토리가 선택되지 않아 Xcode를 열 수 없어요.");
    case Outcome::NoProject:
        return QStringLiteral("작업 디렉토리에 Xcode 프로젝트(.xcodeproj)가 없어 열 수 없어요.");
    case Outcome::NotOpened:
        return hasXcode ? QStringLiteral("Xcode를 열지 못했어요. Xcode가 설치되어 있는지 확인해 주세요.")
                        : QStringLiteral("이 컴퓨터에는 Xcode가 없어 프로젝트를 열 수 없어요.");
    }
    // Reached only for a value outside the four named outcomes.
    return {};
}

void TaskDetailVerdict::openXcode(QObject* viewModel)
{
    if (auto* model = qobject_cast<WorkViewModel*>(viewModel))
        openXcode(model->xcodeService());
}

void TaskDetailVerdict::openXcode(XcodeService& xcode)
{
    // A press says only what came of itself.
    setXcodeNotice({});
    // Drops a previous press's pending connection, so its later openFinished cannot overwrite this
    // press's notice.
    disconnect(xcodeOpening_);
    // A false return is reported at once as NoFolder; no openFinished is waited for.
    if (!xcode.openXcodeProject()) {
        setXcodeNotice(xcodeOpenNotice(XcodeService::OpenOutcome::NoFolder, xcode.hasXcode()));
        return;
    }
    xcodeOpening_ = connect(&xcode, &XcodeService::openFinished, this,
                            [this, &xcode](XcodeService::OpenOutcome outcome) {
                                // The first outcome disconnects this handler, so a later opening's
                                // result reaches only the press that started it.
                                disconnect(xcodeOpening_);
                                setXcodeNotice(xcodeOpenNotice(outcome, xcode.hasXcode()));
                            });
}

void TaskDetailVerdict::setXcodeNotice(const QString& notice)
{
    // An equal notice emits nothing, so clearing an empty notice is silent.
    if (notice == xcodeNotice_)
        return;
    xcodeNotice_ = notice;
    emit xcodeNoticeChanged();
}

} // namespace orva
