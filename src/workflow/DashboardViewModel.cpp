#include "workflow/DashboardViewModel.h"

#include "platform/Log.h"
#include "workspace/AppGroupMonitorService.h"

namespace orva {

namespace {

// The plan counted last and its counts, kept for the next model (each
// dashboard opening makes one, over the same plan until the next comes). A
// plan whose milestones are this one's has the same counts: a copy of the
// same plan shares its lists, and a shared list is never changed, so the
// kept copy keeps them as they were counted. Models live on one thread, and
// every thread keeps its own.
struct Tally {
    Project counted;
    qint64 completed = 0;
    QList<qint64> byMilestone;
};

const Tally& tallyOf(const Project& project)
{
    thread_local std::optional<Tally> kept;
    if (kept && kept->counted.milestones.constData() == project.milestones.constData()
        && kept->counted.milestones.size() == project.milestones.size())
        return *kept;
    Tally tally;
    tally.counted = project;
    tally.byMilestone.reserve(project.milestones.size());
    for (const Milestone& milestone : project.milestones) {
        const qint64 completed = milestone.completedTaskCount();
        tally.byMilestone.append(completed);
        tally.completed += completed;
    }
    kept = std::move(tally);
    return *kept;
}

} // namespace

DashboardViewModel::DashboardViewModel(QObject* parent)
    : DashboardViewModel(std::nullopt, WorkflowServices::defaults(), parent)
{
}

DashboardViewModel::DashboardViewModel(std::optional<Project> previewProject, QObject* parent)
    : DashboardViewModel(std::move(previewProject), WorkflowServices::defaults(), parent)
{
}

DashboardViewModel::DashboardViewModel(std::optional<Project> previewProject, const WorkflowServices& services,
                                       QObject* parent)
    : QObject(parent)
    , appGroupMonitorService_(services.monitor())
{
    registerModelMetaTypes();
    previewProject_ = std::move(previewProject);
    syncCompletedTaskCount();
    connect(&appGroupMonitorService_, &AppGroupMonitorService::projectChanged, this,
            &DashboardViewModel::followMonitor);
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::componentComplete()
{
    // QML sets previewProject after construction; count from the project it set.
    syncCompletedTaskCount();
}

void DashboardViewModel::setPreviewProject(std::optional<Project> project)
{
    if (previewProject_ == project)
        return;
    previewProject_ = std::move(project);
    emit previewProjectChanged();
    emit projectChanged();
}

QVariant DashboardViewModel::previewProjectValue() const
{
    return previewProject_ ? QVariant::fromValue(*previewProject_) : QVariant();
}

void DashboardViewModel::setPreviewProjectValue(const QVariant& value)
{
    setPreviewProject(projectIn(value));
}

std::optional<Project> DashboardViewModel::project() const
{
    if (previewProject_)
        return previewProject_;
    return appGroupMonitorService_.project();
}

QVariant DashboardViewModel::projectValue() const
{
    const auto examined = project();
    return examined ? QVariant::fromValue(*examined) : QVariant();
}

qint64 DashboardViewModel::completedTaskCount() const
{
    return projectCompletedCount().value_or(0);
}

std::optional<qint64> DashboardViewModel::projectCompletedCount() const
{
    const auto examined = project();
    if (!examined)
        return std::nullopt;
    return tallyOf(*examined).completed;
}

double DashboardViewModel::progress() const
{
    const auto examined = project();
    return examined ? progressOf(tallyOf(*examined).completed, examined->totalTaskCount()) : 0.0;
}

int DashboardViewModel::progressPercentage() const
{
    const auto examined = project();
    return examined ? progressPercentageOf(tallyOf(*examined).completed, examined->totalTaskCount()) : 0;
}

qint64 DashboardViewModel::milestoneCompletedCount(const QVariant& milestone, int index) const
{
    if (milestone.metaType() != QMetaType::fromType<Milestone>())
        return 0;
    const Milestone shown = milestone.value<Milestone>();
    if (const auto examined = project(); examined && index >= 0 && index < examined->milestones.size()) {
        const Tally& tally = tallyOf(*examined);
        if (tally.counted.milestones.at(index).tasks.constData() == shown.tasks.constData()
            && tally.counted.milestones.at(index).tasks.size() == shown.tasks.size())
            return tally.byMilestone.at(index);
    }
    return shown.completedTaskCount();
}

AppGroupMonitorService* DashboardViewModel::appGroupMonitorServiceObject() const
{
    return &appGroupMonitorService_;
}

// The work screen hands the dashboard the plan of the moment it opens; a
// plan frozen there would never show a rise. When the monitor holds no plan
// any more (the file is gone), the dashboard drops its plan too rather than
// go on showing a stale one.
void DashboardViewModel::followMonitor()
{
    const auto current = appGroupMonitorService_.project();
    if (previewProject_)
        setPreviewProject(current);
    else
        emit projectChanged();
}

void DashboardViewModel::syncCompletedTaskCount()
{
    const auto completed = projectCompletedCount();
    if (!completed)
        return;
    setPreviousCompletedTasks(*completed);
}

void DashboardViewModel::checkForCompletedTasks()
{
    const auto examined = project();
    if (!examined)
        return;
    const qint64 completed = tallyOf(*examined).completed;
    if (isInitialLoad_) {
        setInitialLoad(false);
        return;
    }
    if (completed > previousCompletedTasks_) {
        logLine(QStringLiteral("[DashboardViewModel] - ") + QString::number(completed - previousCompletedTasks_)
                + QStringLiteral(" task(s) completed!"));
        if (completed >= examined->totalTaskCount()) {
            logLine(QStringLiteral("[DashboardViewModel] - All tasks completed. Skipping popup."));
        } else {
            setShowCompletedTaskPopup(true);
            logLine(QStringLiteral("[DashboardViewModel] - Popup shown: true"));
        }
    }
    setPreviousCompletedTasks(completed);
}

void DashboardViewModel::dismissPopup()
{
    setShowCompletedTaskPopup(false);
    logLine(QStringLiteral("[DashboardViewModel] - Popup dismissed"));
}

void DashboardViewModel::setShowCompletedTaskPopup(bool value)
{
    if (showCompletedTaskPopup_ == value)
        return;
    showCompletedTaskPopup_ = value;
    emit showCompletedTaskPopupChanged();
}

void DashboardViewModel::setPreviousCompletedTasks(qint64 value)
{
    if (previousCompletedTasks_ == value)
        return;
    previousCompletedTasks_ = value;
    emit previousCompletedTasksChanged();
}

void DashboardViewModel::setInitialLoad(bool value)
{
    if (isInitialLoad_ == value)
        return;
    isInitialLoad_ = value;
    emit isInitialLoadChanged();
}

} // namespace orva
