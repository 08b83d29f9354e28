/*
 * Keeps the guiding screen's published state in step with its view model. Every relevant signal of
 * the model and of its folder, plan and Xcode services calls update(), which rebuilds the
 * Situation, recomputes the Display and emits displayChanged() only when something shown differs.
 * appear() and setViewModel() together start the document generation once, whichever comes last.
 * verify() and the isVerifyingProjectChanged handler emit verdictArrived() one event-loop turn
 * after the check ends, and a single-shot timer raises the entrance flag again after a folder or
 * plan change lowers it.
 */
#include "ui/screens/guiding/ProjectGuidingViewState.h"

#include "workspace/AppGroupMonitorService.h"
#include "workspace/DirectoryAccessService.h"
#include "workspace/XcodeService.h"

namespace orva {

ProjectGuidingViewState::ProjectGuidingViewState(QObject* parent)
    : QObject(parent)
{
    // Starts from the display of an empty Situation (folder card, writing header, spinner on), so
    // an update() with no model finds nothing changed and emits nothing.
    display_ = guiding::display({});
    replay_.setSingleShot(true);
    replay_.setInterval(replayDelayMs);
    // The timer's one job: raise the entrance flag replayDelayMs (50 ms) after update() lowered
    // it.
    connect(&replay_, &QTimer::timeout, this, [this] { setViewAppeared(true); });
}

ProjectGuidingViewState::~ProjectGuidingViewState() = default;

void ProjectGuidingViewState::setViewModel(ProjectGuidingViewModel* model)
{
    if (viewModel_ == model)
        return;
    // The old model's connections go first, so its signals can no longer reach update() or the
    // verdict handler.
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    viewModel_ = model;
    // Cleared so that the first update() for the new model records its folder and plan without
    // replaying the entrance.
    seen_ = false;
    if (model) {
        const auto changed = [this] { update(); };
        connections_ << connect(model, &ProjectGuidingViewModel::isProjectVerifiedChanged, this, changed)
                     << connect(model, &ProjectGuidingViewModel::projectNameChanged, this, changed)
                     << connect(model, &ProjectGuidingViewModel::errorMessageChanged, this, changed)
                     << connect(model, &ProjectGuidingViewModel::generationErrorChanged, this, changed)
                     << connect(&model->directoryAccessService(), &DirectoryAccessService::selectedDirectoryChanged,
                                this, changed)
                     << connect(&model->appGroupMonitorService(), &AppGroupMonitorService::projectChanged, this,
                                changed)
                     << connect(&model->xcodeService(), &XcodeService::hasXcodeChanged, this, changed)
                     << connect(model, &ProjectGuidingViewModel::isVerifyingProjectChanged, this, [this] {
                            // Only a check started by verify() is reported, and only once it has
                            // ended; any other change of the verifying flag is ignored.
                            if (awaitingVerdict_ && viewModel_ && !viewModel_->isVerifyingProject()) {
                                awaitingVerdict_ = false;
                                reportVerdict();
                            }
                        });
    }
    emit viewModelChanged();
    update();
    // appear() may come before any model is set; the generation then starts here when one arrives.
    if (appeared_)
        startGenerationOnce();
}

void ProjectGuidingViewState::appear()
{
    if (appeared_)
        return;
    appeared_ = true;
    setViewAppeared(true);
    startGenerationOnce();
}

void ProjectGuidingViewState::retryGeneration()
{
    if (viewModel_)
        viewModel_->generateSpec();
}

void ProjectGuidingViewState::verify()
{
    if (!viewModel_)
        return;
    awaitingVerdict_ = true;
    viewModel_->verifyProject();
    // If the check ended inside verifyProject() without the change signal clearing
    // awaitingVerdict_, the verdict is reported here; otherwise the handler reports it when
    // verifying ends.
    if (awaitingVerdict_ && !viewModel_->isVerifyingProject()) {
        awaitingVerdict_ = false;
        reportVerdict();
    }
}

void ProjectGuidingViewState::reportVerdict()
{
    // The check's end is announced before its verdict is published: report
    // once the model has published it.
    QTimer::singleShot(0, this, [this] { emit verdictArrived(); });
}

void ProjectGuidingViewState::startGenerationOnce()
{
    // generationStarted_ is never reset, not even for another model, so generateSpec() runs from
    // here at most once per view state; later runs go through retryGeneration().
    if (generationStarted_ || !viewModel_)
        return;
    generationStarted_ = true;
    viewModel_->generateSpec();
}

void ProjectGuidingViewState::update()
{
    guiding::Situation situation;
    QString folder;
    std::optional<Project> plan;
    std::optional<QString> errorMessage;
    std::optional<QString> projectName;
    bool hasXcode = true;
    if (viewModel_) {
        hasXcode = viewModel_->xcodeService().hasXcode();
        folder = viewModel_->directoryAccessService().selectedDirectory();
        plan = viewModel_->appGroupMonitorService().project();
        situation.hasFolder = !folder.isEmpty();
        situation.hasPlan = plan.has_value();
        situation.isVerified = viewModel_->isProjectVerified();
        situation.generationFailed = viewModel_->hasGenerationError();
        // The result box speaks of the chosen folder only.
        if (situation.hasFolder)
            errorMessage = viewModel_->errorMessageValue();
        // The name is read whether or not a folder is chosen.
        projectName = viewModel_->projectNameValue();
    }

    // Another folder or plan: lower the entrance flag before any section
    // changes, so that a section built now starts hidden.
    const bool replay = seen_ && (folder != seenFolder_ || plan != seenPlan_);
    seen_ = true;
    seenFolder_ = folder;
    seenPlan_ = plan;
    // Only after appear(): before it the flag is already false, and the timer would otherwise
    // raise it before the screen appears.
    if (replay && appeared_) {
        setViewAppeared(false);
        // start() restarts a running timer, so changes in quick succession raise the flag once, 50
        // ms after the last.
        replay_.start();
    }

    const guiding::Display display = guiding::display(situation);
    const QString generationError = viewModel_ ? viewModel_->generationError() : QString();
    // Every published value is compared, so a signal that changed nothing shown emits no
    // displayChanged(); the entrance flag above changes on its own.
    if (display == display_ && errorMessage == resultErrorMessage_ && projectName == projectName_
        && folder == folderPath_ && generationError == generationError_ && hasXcode == hasXcode_)
        return;
    display_ = display;
    resultErrorMessage_ = errorMessage;
    projectName_ = projectName;
    folderPath_ = folder;
    generationError_ = generationError;
    hasXcode_ = hasXcode;
    emit displayChanged();
}

void ProjectGuidingViewState::setViewAppeared(bool value)
{
    // The guard keeps isViewAppearedChanged() silent when nothing changes, as when the timer fires
    // while the flag is already up.
    if (isViewAppeared_ == value)
        return;
    isViewAppeared_ = value;
    emit isViewAppearedChanged();
}

} // namespace orva
