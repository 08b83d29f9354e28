/*
 * A BenchWindow owns the QML engine and follows a chain of lookups: the root window, then the item
 * named contentView, then its viewModel property. load must return true before prepareEntry or
 * loadPlan is called, since both use model_ without checking it. loadPlan starts the workspace
 * monitor before it writes the plan file, then waits on the monitor itself. The free functions
 * walk the item tree recursively.
 */
#include "app/bench/BenchWindow.h"

#include "app/AppStart.h"
#include "app/bench/BenchMachine.h"
#include "platform/AppContext.h"
#include "workflow/ContentViewModel.h"
#include "workflow/EntryViewModel.h"
#include "workspace/AppGroupMonitorService.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

#include <cstdio>

namespace orva::bench {

bool BenchWindow::load()
{
    if (!orva::loadMainWindow(engine_))
        return false;
    // Each step is checked for null, so a break anywhere in the chain makes load return false.
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().value(0));
    contentView_ = window_ ? window_->findChild<QQuickItem*>(QStringLiteral("contentView")) : nullptr;
    model_ = contentView_ ? contentView_->property("viewModel").value<ContentViewModel*>() : nullptr;
    return model_ != nullptr;
}

QQuickItem* BenchWindow::screen() const
{
    return contentView_ ? contentView_->property("screen").value<QQuickItem*>() : nullptr;
}

bool BenchWindow::prepareEntry()
{
    model_->closeOnboarding();
    model_->setPhase(ViewPhase::Entry);
    // This wait's result is not checked; failure is decided by the entry lookup and the readiness
    // wait below.
    waitUntil([&] { return model_->currentPhase() == ViewPhase::Entry && screen(); }, 10000);
    auto* entry = screen() ? screen()->property("viewModel").value<EntryViewModel*>() : nullptr;
    if (!entry || !waitUntil([&] { return entry->isReadyForInterview(); }, 30000)) {
        std::fprintf(stderr, "the entry screen was not prepared\n");
        return false;
    }
    return true;
}

bool BenchWindow::loadPlan(const QByteArray& json)
{
    // What the project-guiding screen does: watch for the plan.
    AppGroupMonitorService& monitor = AppGroupMonitorService::shared();
    monitor.startTaskDashboardMonitoring();
    // The pause lets monitoring begin before the plan file appears.
    idleFor(200);
    QSaveFile plan(AppContext::current().containerPath + QStringLiteral("/ZAVE/project/Task.json"));
    // QSaveFile writes to a temporary file and commit moves it into place, so the monitor never
    // sees half a plan. A short write counts as failure.
    if (!plan.open(QIODevice::WriteOnly) || plan.write(json) != json.size() || !plan.commit()) {
        std::fprintf(stderr, "the plan could not be written\n");
        return false;
    }
    if (!waitUntil([&] { return monitor.hasProject(); }, 120000)) {
        std::fprintf(stderr, "the plan (%lld bytes) was not loaded\n", static_cast<long long>(json.size()));
        return false;
    }
    return true;
}

QQuickItem* findNamed(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    // The search is depth-first, parent before children, so the first match in that order wins.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

int countItems(QQuickItem* item)
{
    if (!item)
        return 0;
    // The item counts itself; for example, one item with two childless children gives 3.
    int n = 1;
    for (QQuickItem* child : item->childItems())
        n += countItems(child);
    return n;
}

} // namespace orva::bench
