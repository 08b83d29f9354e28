import QtQuick
import QtTest
import Orva.Workflow
import Orva.Screens

// The first launch in the smallest window the screens are laid out for
// (1024x640): the onboarding card shrinks and keeps its margins, each page's
// buttons stay in view while its content scrolls above them, and the entry
// screen under it has its field and button in reach.
TestCase {
    id: testCase
    name: "FirstLaunchInTheSmallestWindow"
    when: windowShown
    width: 1024
    height: 640
    visible: true

    Component {
        id: rootView
        ContentView {
            width: 1024
            height: 640
            viewModel: ContentViewModel {}
        }
    }

    function init() {
        failOnWarning(/.*/)
        helpers.removeUserDefault("hasSeenOnboarding")
    }

    // Once laid out, every control of the scope is in reach.
    function verifyInReach(scope, what) {
        tryVerify(() => helpers.controlsOutOfReach(scope).length === 0, helpers.waitDeadline,
                  what + ": out of reach:\n" + helpers.controlsOutOfReach(scope).join("\n"))
    }

    function test_theOnboardingAndTheEntryScreenFit() {
        const view = createTemporaryObject(rootView, testCase)
        const overlay = view.overlay
        verify(overlay)
        const card = overlay.card
        const at = card.mapToItem(null, 0, 0)
        compare(card.width, 900)
        compare(card.height, 640 - 2 * 40)
        verify(at.x >= 40 && at.y >= 40 - 0.5 && at.x + card.width <= 1024 - 40 && at.y + card.height <= 640 - 40 + 0.5,
               "the card lies at " + at.x + "," + at.y)
        for (let page = 0; page < 3; ++page) {
            overlay.goToPage(page)
            tryVerify(() => overlay.pageArea.children.length === 1 && overlay.pageArea.current.x === 0, helpers.waitDeadline)
            const scroller = overlay.page.scroller
            // Its buttons stand below what scrolls, inside the card.
            const buttons = page === 0 ? overlay.page.nextButton : overlay.page.navigation
            const bottom = buttons.mapToItem(card, 0, buttons.height).y
            verify(bottom <= card.height - 24 + 0.5, "page " + page + ": the buttons end at " + bottom)
            verify(buttons.mapToItem(scroller, 0, 0).y >= scroller.height, "page " + page + ": the buttons do not scroll")
            verifyInReach(overlay, "onboarding page " + page)
        }

        // A tick reached by Tab on the requirement page scrolls into view.
        overlay.goToPage(1)
        tryVerify(() => overlay.pageArea.children.length === 1 && overlay.pageArea.current.x === 0, helpers.waitDeadline)
        const page = overlay.page
        const flickable = page.scroller.flickable
        flickable.contentY = 0
        const row = page.guideBox.loggedInRow
        for (let i = 0; i < 12 && !row.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(row.activeFocus, "Tab reached the tick")
        const top = row.mapToItem(flickable, 0, 0).y
        verify(top >= 0 && top + row.height <= flickable.height, "the tick lies at " + top + " in " + flickable.height)

        overlay.finished()
        tryCompare(view, "overlay", null, helpers.waitDeadline)
        const entry = view.screen
        compare(entry.objectName, "entryView")
        tryVerify(() => entry.viewModel.isReadyForInterview && !entry.viewModel.isInitializing, helpers.waitDeadline)
        verifyInReach(entry, "the entry screen")
        verify(entry.inputField.mapToItem(null, 0, entry.inputField.height).y <= 640)
    }
}
