/*
 * Tests DashboardViewModel's completed-task popup and progress figures. The model is driven either
 * directly, through setPreviewProject and checkForCompletedTasks, or by an AppGroupMonitorService
 * watching the Task.json that AppGroupStorageService writes. Each model gets the fixture's
 * WorkflowServices, which SetUp points at the fixture's storage and monitor. The first
 * checkForCompletedTasks only records the count and ends the initial load. Later checks compare
 * with the recorded count, log any rise, and raise the popup unless every task is now complete.
 */
#include "PlanFixtures.h"

#include "support/TempContext.h"
#include "workflow/DashboardViewModel.h"
#include "workflow/WorkflowServices.h"
#include "workflow/common/WorkflowTestSupport.h"
#include "workspace/AppGroupMonitorService.h"
#include "workspace/AppGroupStorageService.h"

#include <gtest/gtest.h>

#include <QFile>

namespace orva::test {
namespace {

class DashboardViewModelTest : public ::testing::Test {
protected:
    // Runs before each test body, so every model built in a test already sees this storage and
    // monitor through the services.
    void SetUp() override
    {
        services.appGroupStorage = &storage;
        services.appGroupMonitor = &monitor;
    }

    void writePlan(const Project& project)
    {
        // Saves the plan wrapped and encoded as Task.json under ZAVE/project, the file the
        // monitors in these tests pick up.
        ProjectWrapper wrapper;
        wrapper.project = project;
        storage.saveFile(QString::fromUtf8(encodeProjectWrapper(wrapper)), QStringLiteral("Task.json"),
                         QStringLiteral("ZAVE/project"));
    }

    TempContext context;
    AppGroupStorageService storage;
    // Built with a 30 ms interval so that waitUntil sees changes quickly.
    AppGroupMonitorService monitor{std::chrono::milliseconds(30)};
    WorkflowServices services;
};

TEST_F(DashboardViewModelTest, TheFirstCheckOnlyArms)
{
    // The model starts with 3 of 10 completed and stays in its initial-load state until the first
    // check.
    DashboardViewModel model(projectWith(10, 3), services);
    EXPECT_EQ(model.previousCompletedTasks(), 3);
    EXPECT_TRUE(model.isInitialLoad());

    LogCapture log;
    model.setPreviewProject(projectWith(10, 4));
    // The rise from 3 to 4 is not counted: this first check only arms, so the stored count stays 3
    // and no popup shows.
    model.checkForCompletedTasks();
    EXPECT_FALSE(model.isInitialLoad());
    EXPECT_EQ(model.previousCompletedTasks(), 3);
    EXPECT_FALSE(model.showCompletedTaskPopup());

    model.setPreviewProject(projectWith(10, 5));
    // From the stored 3 to 5 is 2 completions: they are logged, the popup is raised and the stored
    // count moves to 5.
    model.checkForCompletedTasks();
    EXPECT_TRUE(model.showCompletedTaskPopup());
    EXPECT_EQ(model.previousCompletedTasks(), 5);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("[DashboardViewModel] - 2 task(s) completed!"),
                                        QStringLiteral("[DashboardViewModel] - Popup shown: true")}));

    // Clears the popup and logs the dismissal without touching the stored count.
    model.dismissPopup();
    EXPECT_FALSE(model.showCompletedTaskPopup());
    EXPECT_EQ(log.lines().last(), QStringLiteral("[DashboardViewModel] - Popup dismissed"));
}

TEST_F(DashboardViewModelTest, RisesFallsAndTheLastTask)
{
    struct Step {
        int completed;
        bool popup;       // the popup after the check (never dismissed here)
        QStringList lines;
    };
    DashboardViewModel model(projectWith(10, 8), services);
    model.checkForCompletedTasks(); // arms
    // From 8: a fall to 7 only lowers the count, and 7 to 8 raises the popup. 8 again logs
    // nothing. 8 to 10 finishes every task, so the popup is skipped while the earlier one stays
    // up.
    const QList<Step> steps = {
        {7, false, {}},
        {8, true, {QStringLiteral("[DashboardViewModel] - 1 task(s) completed!"), QStringLiteral("[DashboardViewModel] - Popup shown: true")}},
        {8, true, {}},
        {10, true, {QStringLiteral("[DashboardViewModel] - 2 task(s) completed!"),
                    QStringLiteral("[DashboardViewModel] - All tasks completed. Skipping popup.")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.completed);
        model.setPreviewProject(projectWith(10, step.completed));
        LogCapture log;
        model.checkForCompletedTasks();
        EXPECT_EQ(model.showCompletedTaskPopup(), step.popup);
        EXPECT_EQ(model.previousCompletedTasks(), step.completed);
        EXPECT_EQ(log.lines(), step.lines);
    }

    // Going from 9 to 10 of 10 with no earlier popup shows that finishing the last task never
    // raises one.
    DashboardViewModel last(projectWith(10, 9), services);
    last.checkForCompletedTasks();
    last.setPreviewProject(projectWith(10, 10));
    last.checkForCompletedTasks();
    EXPECT_FALSE(last.showCompletedTaskPopup());
}

TEST_F(DashboardViewModelTest, WithoutAProjectNothingHappens)
{
    // With no project there is nothing to count: the check does not arm, and every figure is zero
    // or empty.
    DashboardViewModel model(std::nullopt, services);
    model.checkForCompletedTasks();
    EXPECT_TRUE(model.isInitialLoad());
    EXPECT_EQ(model.previousCompletedTasks(), 0);
    EXPECT_FALSE(model.projectCompletedCount().has_value());
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_EQ(model.progressPercentage(), 0);
}

// The model counts a plan once and keeps the count with it: its figures are
// the plan's own, and a plan changed from a copy of the one it counted is
// counted anew.
TEST_F(DashboardViewModelTest, TheFiguresAreThePlansOwnAndFollowAChangedCopy)
{
    struct Plan {
        int total;
        int completed;
    };
    // The empty plan (0 of 0) and the all-done plan (7 of 7) check the edge values against the
    // plan's own figures.
    for (const Plan p : {Plan{0, 0}, Plan{3, 2}, Plan{50, 29}, Plan{7, 7}}) {
        SCOPED_TRACE(testing::Message() << p.completed << " of " << p.total);
        const Project plan = projectWith(p.total, p.completed);
        DashboardViewModel model(plan, services);
        EXPECT_EQ(model.projectCompletedCount(), std::optional<qint64>(p.completed));
        EXPECT_EQ(model.completedTaskCount(), plan.completedTaskCount());
        EXPECT_EQ(model.progress(), plan.progress());
        EXPECT_EQ(model.progressPercentage(), plan.progressPercentage());
    }

    Project plan = projectWith(10, 3);
    DashboardViewModel model(plan, services);
    EXPECT_EQ(model.completedTaskCount(), 3);
    plan.milestones[0].tasks[5].status = TaskStatus::completed;
    // One more task is marked complete in a copy and handed back, so the model recounts: 4 of 10
    // gives 40 and 0.4.
    model.setPreviewProject(plan);
    EXPECT_EQ(model.completedTaskCount(), 4);
    EXPECT_EQ(model.progressPercentage(), 40);
    EXPECT_EQ(model.progress(), 0.4);

    // A milestone's count: the plan's milestone at its index, or any other
    // milestone counted on its own.
    const Project two = projectOf({{TaskStatus::completed, TaskStatus::planned},
                                   {TaskStatus::completed, TaskStatus::completed, TaskStatus::planned}});
    model.setPreviewProject(two);
    const auto milestone = [](const Milestone& m) { return QVariant::fromValue(m); };
    // Index 0 holds two's first milestone (1 done), and index 1 its second (2 done). Plan's first
    // milestone is not at index 0, so its own 4 count. Index 7 is past the end yet still yields 2.
    // An empty variant yields 0.
    EXPECT_EQ(model.milestoneCompletedCount(milestone(two.milestones[0]), 0), 1);
    EXPECT_EQ(model.milestoneCompletedCount(milestone(two.milestones[1]), 1), 2);
    EXPECT_EQ(model.milestoneCompletedCount(milestone(plan.milestones[0]), 0), 4);
    EXPECT_EQ(model.milestoneCompletedCount(milestone(two.milestones[1]), 7), 2);
    EXPECT_EQ(model.milestoneCompletedCount(QVariant(), 0), 0);
}

// The work screen hands the dashboard the plan of the moment it opened; the
// dashboard follows every later plan, so the popup can appear.
TEST_F(DashboardViewModelTest, TheOpenDashboardFollowsTheMonitorsPlan)
{
    writePlan(projectWith(3, 0));
    // Built after Task.json exists, so it holds a plan from the start. The model is given that
    // plan and this monitor.
    AppGroupMonitorService planMonitor(std::chrono::milliseconds(30));
    ASSERT_TRUE(planMonitor.hasProject());
    services.appGroupMonitor = &planMonitor;
    DashboardViewModel model(planMonitor.project(), services);
    // Every plan the monitor delivers triggers a check, the way the dashboard wires it.
    QObject::connect(&model, &DashboardViewModel::projectChanged, &model,
                     [&model] { model.checkForCompletedTasks(); }); // as the dashboard does

    // 0 to 1 is the first check after construction, so it only arms and no popup appears.
    writePlan(projectWith(3, 1));
    ASSERT_TRUE(waitUntil([&] { return model.completedTaskCount() == 1; }));
    EXPECT_FALSE(model.isInitialLoad());
    EXPECT_FALSE(model.showCompletedTaskPopup());

    // 1 to 2 is counted against the armed count and raises the popup.
    writePlan(projectWith(3, 2));
    ASSERT_TRUE(waitUntil([&] { return model.completedTaskCount() == 2; }));
    EXPECT_TRUE(model.showCompletedTaskPopup());
    EXPECT_EQ(model.previewProject()->completedTaskCount(), 2);
    model.dismissPopup();

    // 2 to 3 completes the plan, so the popup stays hidden after the dismissal above.
    writePlan(projectWith(3, 3));
    ASSERT_TRUE(waitUntil([&] { return model.completedTaskCount() == 3; }));
    EXPECT_FALSE(model.showCompletedTaskPopup());

    // The plan is gone: the dashboard holds none (and shows its loading
    // state) instead of the last plan, and takes up the next one.
    ASSERT_TRUE(QFile::remove(storage.url(QStringLiteral("Task.json"), QStringLiteral("ZAVE/project")).value()));
    ASSERT_TRUE(waitUntil([&] { return !planMonitor.hasProject(); }));
    EXPECT_FALSE(model.project().has_value());
    EXPECT_FALSE(model.previewProject().has_value());
    EXPECT_FALSE(model.projectValue().isValid());

    writePlan(projectWith(3, 1));
    // A plan written after the deletion is taken up again through the same connection.
    ASSERT_TRUE(waitUntil([&] { return model.project().has_value(); }));
    EXPECT_EQ(model.project()->completedTaskCount(), 1);
}

} // namespace
} // namespace orva::test
