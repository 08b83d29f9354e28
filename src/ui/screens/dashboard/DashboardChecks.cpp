/*
 * Asks the dashboard's model to check for completed tasks once when the dashboard first appears
 * with that model, and afterwards only when the project's completed count really changes.
 * setViewModel resets the count watch and the appearance, and setShown or a new model while shown
 * calls appear.
 */
#include "ui/screens/dashboard/DashboardChecks.h"

namespace orva {

namespace {

std::optional<qint64> completedCount(const DashboardViewModel* model)
{
    if (!model)
        return std::nullopt;
    return model->projectCompletedCount();
}

} // namespace

DashboardChecks::DashboardChecks(QObject* parent)
    : QObject(parent)
{
}

void DashboardChecks::setViewModel(DashboardViewModel* model)
{
    if (model_ == model)
        return;
    // Drops the old model's signal so its changes no longer trigger checks here.
    disconnect(connection_);
    model_ = model;
    // Starting from the current count makes that value no change, so an unchanged count never
    // checks.
    watch_ = CompletedCountWatch(completedCount(model));
    appeared_ = false;
    if (model)
        connection_ = connect(model, &DashboardViewModel::projectChanged, this, &DashboardChecks::projectChanged);
    emit viewModelChanged();
    if (shown_)
        appear();
}

void DashboardChecks::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    emit shownChanged();
    if (shown)
        appear();
}

void DashboardChecks::appear()
{
    if (!model_ || appeared_)
        return;
    appeared_ = true;
    check();
}

void DashboardChecks::projectChanged()
{
    // Before the dashboard is shown the watch only follows the count: the
    // value it is shown with is no change.
    if (watch_.update(completedCount(model_)) && appeared_)
        check();
}

void DashboardChecks::check()
{
    if (!model_)
        return;
    model_->checkForCompletedTasks();
    emit checked();
}

} // namespace orva
