import QtQuick
import QtTest
import Orva.Workflow
import Orva.Screens.Work
import Orva.Test.Work
import "../PlanData.js" as Plans

// The terminal panel and its gate with the real claude CLI (installed into
// the build folder by ./test.sh: the newest version the recordings cover),
// offline, in a scratch home: the questions of a new folder are the person's
// (answered as a person would, whichever option the version puts first), a
// prompt after claude's error reply arrives once, and every prompt of the
// work screen arrives in claude's own transcript as one message, byte for
// byte.
TestCase {
    id: testCase
    name: "RealClaude"
    when: windowShown
    width: 1120
    height: 880
    visible: true

    WorkTestRig { id: rig }

    Component {
        id: panelComponent
        TerminalView {
            width: 772
            height: 880
        }
    }
    Component {
        id: verdictComponent
        TaskDetailVerdict {}
    }

    readonly property string approval: "사용자가 승인했습니다. Task.json 연동 규칙에 따라 진행하세요."
    readonly property string asking: "claude가 터미널에서 묻고 있어요. 터미널에서 답하면 기다리던 내용을 보낼게요."
    // claude may take its time to come up on a busy machine.
    readonly property int deadline: 2 * helpers.waitDeadline
    // The terminal of the running test, shown when a message never comes.
    property var terminal: null
    property var shownGate: null

    function init() {
        failOnWarning(/.*/)
        helpers.removeUserDefault("TerminalDirectoryBookmark")
    }

    function screenHolds(view, text) {
        return rig.screenText(view).indexOf(text) >= 0
    }
    // The menu's mark on the option, with or without its number.
    function optionChosen(view, option) {
        return new RegExp("❯ (\\d\\. )?" + option).test(rig.screenText(view))
    }
    // Answers the question up with `option` as a person does, once it has
    // been on the screen a moment (claude takes no Return in the first
    // moments of a question, against keys typed ahead): Down until the mark
    // is on the option (where the version put it), then Return.
    function answer(view, option) {
        tryVerify(() => rig.quietMs(view) >= 1000, deadline, "the question never came to rest")
        for (let i = 0; i < 5 && !optionChosen(view, option); ++i) {
            const before = rig.screenText(view)
            view.send("\x1b[B")
            tryVerify(() => rig.screenText(view) !== before, deadline, "Down moved nothing: " + before)
        }
        verify(optionChosen(view, option), rig.screenText(view))
        view.send("\r")
    }
    // A verdict on a task of its own: a fix request of the first item, with
    // an explanation, or the approval.
    function verdictFor(id, title, explanation) {
        const text = Plans.plan("진짜 claude", [Plans.milestone(1, "M", "setupAndModeling", [
            Plans.task(id, "onHold", "ready", { title: title })])])
        const verdict = createTemporaryObject(verdictComponent, testCase, { task: rig.decodeProject(text).milestones[0].tasks[0] })
        if (explanation === undefined) {
            verdict.isChecked = true
        } else {
            verdict.setFails(1, true)
            verdict.additionalInput = explanation
        }
        return verdict
    }
    function waitForMessages(count, what) {
        tryVerify(() => rig.realClaudeMessages().length >= count, deadline,
                  what + " never reached claude: " + JSON.stringify(rig.realClaudeMessages())
                  + (terminal ? "\n" + rig.screenReading(terminal) + "; the notice: " + (shownGate ? shownGate.noticeText + " (held " + shownGate.heldCount + ")" : "") + "\nthe screen:\n" + rig.screenText(terminal) : ""))
        compare(rig.realClaudeMessages().length, count, "more than one message")
    }

    function test_promptsReachTheRealClaudeOnlyAtItsReadyPrompt() {
        if (rig.useRealClaude() === "")
            skip("the claude CLI is not installed in the build folder (./test.sh installs it with npm): skipped")
        helpers.setBoolDefault("hasLaunchedBefore", false)
        const model = rig.createWorkViewModel()
        rig.chooseFolder(helpers.rootPath + "/Projects/Real App")
        const panel = createTemporaryObject(panelComponent, testCase, { viewModel: model })
        const gate = panel.wrapper.claudeGate
        const view = panel.wrapper.terminalView
        terminal = view
        shownGate = gate
        const guide = model.promptFilePathText()
        const instruction = "    아래 경로의 명세서를 기반으로 개발을 진행하세요.\n    " + guide

        // A new folder: the trust question. "시작하기" is held, nothing typed.
        tryVerify(() => screenHolds(view, "Yes, I trust this folder"), deadline, rig.screenText(view))
        model.startWork()
        tryCompare(gate, "noticeText", asking, deadline)
        verify(screenHolds(view, "Yes, I trust this folder"), "the question was answered for the person")
        compare(gate.heldCount, 1)
        compare(rig.realClaudeMessages(), [])

        // The person answers: trust, then the bypass warning ("Yes, I accept").
        answer(view, "Yes, I trust this folder")
        tryVerify(() => screenHolds(view, "Bypass Permissions mode"), deadline, rig.screenText(view))
        tryCompare(gate, "noticeText", asking, deadline)
        compare(rig.realClaudeMessages(), [])
        answer(view, "Yes, I accept")
        waitForMessages(1, "the start of work")
        compare(rig.realClaudeMessages()[0], instruction)
        tryVerify(() => !gate.showsNotice && gate.heldCount === 0, deadline)
        verify(model.hasLaunchedBefore)

        // claude's error reply ("Not logged in", offline) leaves its box
        // empty for the person (newer versions draw a faint placeholder in
        // it): an approval arrives, once.
        tryVerify(() => screenHolds(view, "Please run /login"), deadline, rig.screenText(view))
        tryVerify(() => screenHolds(view, "bypass permissions on"), deadline)
        verdictFor(7, "오류 뒤").submit(model)
        waitForMessages(2, "the approval after an error reply")
        compare(rig.realClaudeMessages()[1], approval)
        tryVerify(() => !gate.showsNotice && gate.heldCount === 0, deadline, gate.noticeText)

        // claude quit by the person: the approval brings a new claude and
        // reaches it after the instruction, as one message.
        tryVerify(() => rig.showsClaudeReadyBox(view), deadline, rig.screenText(view))
        view.send("/exit")
        // The prompt sign is followed by a no-break space.
        tryVerify(() => screenHolds(view, "❯\u00a0/exit"), deadline, rig.screenText(view))
        view.send("\r")
        tryVerify(() => screenHolds(view, "--resume"), deadline, rig.screenText(view))
        verdictFor(1, "첫 작업").submit(model)
        waitForMessages(3, "the approval")
        compare(rig.realClaudeMessages()[2], instruction + "\n" + approval)

        // Every kind of prompt, byte for byte.
        const long4 = "설명 ".repeat(1024)
        const long12 = "긴 설명, with ASCII too. ".repeat(540)
        const kinds = [
            verdictFor(2, "한글 제목 👩‍👩‍👧 ZWJ", "첫 줄\n\n빈 줄 뒤의 줄 ✅"),
            verdictFor(3, "T".repeat(212), "짧은 설명"),
            verdictFor(4, "4 KB", long4),
            verdictFor(5, "12 KB", long12),
            verdictFor(6, "승인")
        ]
        let count = 3
        for (const verdict of kinds) {
            const prompt = verdict.promptToSend()
            verdict.submit(model)
            count += 1
            waitForMessages(count, "a prompt of " + prompt.length + " characters")
            const arrived = rig.realClaudeMessages()[count - 1]
            let first = 0
            while (first < prompt.length && arrived[first] === prompt[first])
                ++first
            compare(arrived, prompt, "they differ from character " + first + " of " + prompt.length + " ("
                    + arrived.length + " arrived): " + JSON.stringify(arrived.slice(Math.max(0, first - 10), first + 10))
                    + " for " + JSON.stringify(prompt.slice(Math.max(0, first - 10), first + 10)))
        }
        tryVerify(() => !gate.showsNotice, deadline)
        panel.destroy()
        tryVerify(() => rig.childProcesses().length === 0, deadline, rig.childProcesses().join(", "))
    }

    // The same claude behind a wrapper script that execs it (the local
    // installer's ~/.claude/local/claude has that shape): the start of work
    // and an approval reach it once each, byte for byte.
    function test_theRealClaudeBehindAWrapperScript() {
        if (rig.useRealClaudeThroughWrapper() === "")
            skip("the claude CLI is not installed in the build folder (./test.sh installs it with npm): skipped")
        helpers.setBoolDefault("hasLaunchedBefore", false)
        const before = rig.realClaudeMessages().length
        const model = rig.createWorkViewModel()
        rig.chooseFolder(helpers.rootPath + "/Projects/Wrapped App")
        const panel = createTemporaryObject(panelComponent, testCase, { viewModel: model })
        const gate = panel.wrapper.claudeGate
        const view = panel.wrapper.terminalView
        terminal = view
        shownGate = gate
        const instruction = "    아래 경로의 명세서를 기반으로 개발을 진행하세요.\n    " + model.promptFilePathText()

        tryVerify(() => screenHolds(view, "Yes, I trust this folder"), deadline, rig.screenText(view))
        model.startWork()
        tryCompare(gate, "noticeText", asking, deadline)
        answer(view, "Yes, I trust this folder")
        // The bypass warning, where this home has not accepted it yet.
        tryVerify(() => screenHolds(view, "Bypass Permissions mode") || rig.realClaudeMessages().length > before,
                  deadline, rig.screenText(view))
        if (screenHolds(view, "Bypass Permissions mode"))
            answer(view, "Yes, I accept")
        waitForMessages(before + 1, "the start of work")
        compare(rig.realClaudeMessages()[before], instruction)
        tryVerify(() => screenHolds(view, "Please run /login"), deadline, rig.screenText(view))
        verdictFor(8, "감싼 claude").submit(model)
        waitForMessages(before + 2, "the approval")
        compare(rig.realClaudeMessages()[before + 1], approval)
        tryVerify(() => !gate.showsNotice && gate.heldCount === 0, deadline, gate.noticeText)
        panel.destroy()
        tryVerify(() => rig.childProcesses().length === 0, deadline, rig.childProcesses().join(", "))
    }
}
