import QtQuick
import QtTest
import Orva.Workflow
import Orva.Screens.Work
import Orva.Test.Work
import "PlanData.js" as Plans

// The work screen in the smallest window it is laid out for (1024x640): the
// sidebar, the terminal with claude's input box and status row, and every
// overlay lie inside the window, the overlays with their margins, every
// control is in reach (scrolled to where it scrolls), no text is printed
// over another, and Tab reaches every control of the completed-task popup.
TestCase {
    id: testCase
    name: "WorkInTheSmallestWindow"
    when: windowShown
    width: 1024
    height: 640
    visible: true

    readonly property real overlayMargin: 40

    WorkTestRig { id: rig }

    Component {
        id: workComponent
        WorkView {
            width: 1024
            height: 640
            focus: true
        }
    }

    function planPath() { return helpers.containerPath + "/ZAVE/project/Task.json" }

    function initTestCase() {
        AppGroupMonitorService.startTaskDashboardMonitoring()
    }
    function init() {
        failOnWarning(/.*/)
        tryVerify(() => rig.childProcesses().length === 0, helpers.waitDeadline, rig.childProcesses().join(", "))
        helpers.setBoolDefault("hasLaunchedBefore", true)
        helpers.removeUserDefault("TerminalDirectoryBookmark")
    }
    function cleanup() {
        helpers.removeUserDefault("TerminalDirectoryBookmark")
        helpers.removePath(planPath())
        tryCompare(AppGroupMonitorService, "hasProject", false, helpers.waitDeadline)
    }
    function cleanupTestCase() {
        tryVerify(() => rig.childProcesses().length === 0, helpers.waitDeadline, rig.childProcesses().join(", "))
    }

    // A plan at a task's test, its checklist long enough to scroll in the popup.
    function planWith(secondStatus, secondTest) {
        const checks = ["Xcode에서 ⌘ + R을 누르면 오류 없이 빌드되고 앱이 실행된다"]
        for (let i = 2; i <= 8; ++i)
            checks.push(i + "번째 기능이 화면에서 동작하고, 다시 열어도 그대로 남아 있다")
        const second = Plans.task(2, secondStatus, secondTest)
        second.detail.checklist_ux = checks
        second.detail.modifiedFiles = ["HabitStore.swift", "HabitListView.swift"]
        return Plans.plan("습관 기록", [
            Plans.milestone(1, "프로젝트 준비", "setupAndModeling", [Plans.task(1, "completed", "checked"), second]),
            Plans.milestone(2, "기능 구현", "featureImplementation", [Plans.task(3, "planned", "pending")])
        ])
    }
    function loadPlan(text, completed) {
        verify(helpers.writeFile(planPath(), text))
        tryVerify(() => AppGroupMonitorService.hasProject
                  && AppGroupMonitorService.project.completedTaskCount === completed, helpers.waitDeadline)
    }
    function makeScreen() {
        const model = rig.createWorkViewModel()
        rig.chooseFolder(helpers.rootPath + "/Projects/습관 기록")
        const screen = createTemporaryObject(workComponent, testCase, { viewModel: model })
        verify(screen)
        screen.forceActiveFocus()
        return screen
    }

    // Where the item lies in the window.
    function place(item) {
        const at = item.mapToItem(null, 0, 0)
        return Qt.rect(at.x, at.y, item.width * item.scale, item.height * item.scale)
    }
    // The item lies inside the window, `margin` clear of its edges.
    function verifyInside(item, margin, what) {
        const r = place(item)
        verify(r.x >= margin - 0.5 && r.y >= margin - 0.5 && r.x + r.width <= testCase.width - margin + 0.5
               && r.y + r.height <= testCase.height - margin + 0.5,
               what + " lies at " + r.x + "," + r.y + " " + r.width + "x" + r.height)
    }
    // Once laid out, every control of the scope is in reach.
    function verifyInReach(scope, what) {
        tryVerify(() => helpers.controlsOutOfReach(scope).length === 0, helpers.waitDeadline,
                  what + ": out of reach:\n" + helpers.controlsOutOfReach(scope).join("\n"))
    }
    // Once laid out, no text seen in the scope is printed over another.
    function verifyReadable(scope, what) {
        tryVerify(() => helpers.overlappingTexts(scope).length === 0, helpers.waitDeadline,
                  what + ": texts over one another:\n" + helpers.overlappingTexts(scope).join("\n"))
    }

    function test_theScreenFitsWithClaudesInputBoxAndStatusRow() {
        loadPlan(planWith("inProgress", "pending"), 1)
        const screen = makeScreen()
        tryCompare(screen.sidebar, "isViewAppeared", true, helpers.waitDeadline)
        tryVerify(() => screen.sidebar.board.parent.opacity > 0.99, helpers.waitDeadline)
        const terminal = screen.terminalPanel.wrapper
        verifyInside(screen.terminalPanel, 0, "the terminal panel")
        verifyInside(terminal, 0, "the terminal")
        // claude's input box and the status row under it are on the screen
        // the terminal shows.
        tryVerify(() => rig.showsClaudeReadyBox(terminal.terminalView), helpers.waitDeadline,
                  rig.screenText(terminal.terminalView))
        verify(rig.screenText(terminal.terminalView).indexOf("bypass permissions on") >= 0,
               rig.screenText(terminal.terminalView))
        verifyInReach(screen, "the work screen")
        verifyReadable(screen, "the work screen")
    }

    function test_theOverlaysShrinkKeepTheirMarginsAndScroll() {
        loadPlan(planWith("inProgress", "pending"), 1)
        const screen = makeScreen()
        tryCompare(screen.sidebar, "isViewAppeared", true, helpers.waitDeadline)

        // The dashboard, 1020x800 where there is room.
        screen.showDashboard = true
        const overlay = screen.dashboardOverlay
        verify(overlay)
        const frame = findChild(overlay, "dashboardFrame")
        compare(frame.width, 1024 - 2 * overlayMargin)
        compare(frame.height, 640 - 2 * overlayMargin)
        verifyInside(frame, overlayMargin, "the dashboard")
        verifyInReach(overlay, "the dashboard")
        verifyReadable(screen, "the dashboard")

        // A task completes while it is open: the completed-task popup, inside it.
        loadPlan(planWith("completed", "checked"), 2)
        const dashboard = overlay.dashboard
        tryVerify(() => dashboard.popup !== null, helpers.waitDeadline)
        const card = dashboard.popup.card
        const inFrame = card.mapToItem(frame, 0, 0)
        verify(inFrame.x >= overlayMargin - 0.5 && inFrame.y >= 0 && inFrame.x + card.width <= frame.width - overlayMargin + 0.5
               && inFrame.y + card.height <= frame.height + 0.5,
               "the completed-task popup lies at " + inFrame.x + "," + inFrame.y + " " + card.width + "x" + card.height)
        verifyInReach(dashboard.popup, "the completed-task popup")
        verifyReadable(screen, "the completed-task popup")
        // Tab goes round its controls in reading order, each with its ring,
        // and reaches every one.
        const popup = dashboard.popup
        const reached = []
        for (let i = 0; i < 10; ++i) {
            keyClick(Qt.Key_Tab)
            const item = popup.Window.activeFocusItem
            if (reached.length > 0 && item === reached[0])
                break
            verify(item && item.focusRing && item.focusRing.visible, "a ring on " + (item ? item.objectName : "nothing"))
            verifyInside(item, 0, item.objectName)
            reached.push(item)
        }
        compare(reached, [popup.copyButton, popup.closeButton], "the popup's Tab round")
        const missed = helpers.controlsMissedByTab(popup, reached)
        verify(missed.length === 0, "Tab never reached:\n" + missed.join("\n"))
        mouseClick(dashboard.popup.closeButton)
        tryCompare(dashboard, "popup", null, helpers.waitDeadline)
        screen.showDashboard = false
        tryCompare(screen, "dashboardOverlay", null, helpers.waitDeadline)
    }

    function test_theTaskPopupAndTheCompletionPopup() {
        loadPlan(planWith("onHold", "ready"), 1)
        const screen = makeScreen()
        tryCompare(screen.sidebar, "isViewAppeared", true, helpers.waitDeadline)

        // The task popup, 800x600 where there is room; its checklist, the
        // explanation and the button scroll within it.
        screen.viewModel.selectedTask = screen.viewModel.currentTask
        screen.showTaskDetail = true
        const popup = screen.taskPopup
        verify(popup)
        compare(popup.card.width, 800)
        compare(popup.card.height, 640 - 2 * overlayMargin)
        verifyInside(popup.card, overlayMargin, "the task popup")
        verifyInReach(popup, "the task popup")
        verifyReadable(screen, "the task popup")
        mouseClick(popup.rows.itemAt(1).failsBox)
        verify(popup.explanationField)
        verifyInReach(popup, "the task popup with the explanation")
        verifyReadable(screen, "the task popup with the explanation")
        popup.scroller.positionViewAtEnd()
        mouseClick(popup.explanationField)
        verify(popup.explanationField.activeFocus)
        mouseClick(popup.closeButton)
        tryCompare(screen, "taskPopup", null, helpers.waitDeadline)

        // Every task done: the completion popup.
        loadPlan(Plans.plan("습관 기록", [Plans.milestone(1, "프로젝트 준비", "setupAndModeling",
            [Plans.task(1, "completed", "checked"), Plans.task(2, "completed", "checked")]),
            Plans.milestone(2, "기능 구현", "featureImplementation", [Plans.task(3, "completed", "checked")])]), 3)
        tryVerify(() => screen.completionPopup !== null, helpers.waitDeadline)
        const completion = screen.completionPopup
        tryCompare(completion, "cardScale", 1, helpers.waitDeadline)
        verifyInside(completion.card, overlayMargin, "the completion popup")
        verifyInReach(completion, "the completion popup")
        verifyReadable(screen, "the completion popup")
    }
}
