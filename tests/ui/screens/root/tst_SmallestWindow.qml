import QtQuick
import QtTest
import Orva.Workflow
import Orva.Screens

// The first launch in the smallest window the screens are laid out for
// (1024x640): the onboarding card shrinks and keeps its margins, each page's
// buttons stay in view while its content scrolls above them, no text is
// printed over another (nothing of the entry screen reads through the card),
// and the entry screen under it has its field and button in reach.
TestCase {
    id: testCase
    name: "FirstLaunchInTheSmallestWindow"
    when: windowShown
    // Room for the larger windows the card is also laid out in; the
    // smallest view stands at the window's top left.
    width: 1280
    height: 880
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
    // Once laid out, no text seen in the scope is printed over another.
    function verifyReadable(scope, what) {
        tryVerify(() => helpers.overlappingTexts(scope).length === 0, helpers.waitDeadline,
                  what + ": texts over one another:\n" + helpers.overlappingTexts(scope).join("\n"))
    }

    // At every size from a common window down to the smallest, nothing of
    // the entry screen reads through the onboarding card, and no text of a
    // page is printed over another, its content scrolled to either end.
    function test_theCardHidesTheScreenUnderIt_data() {
        return [
            { tag: "1280x800", width: 1280, height: 800 },
            { tag: "1152x720", width: 1152, height: 720 },
            { tag: "1024x640", width: 1024, height: 640 },
        ]
    }
    function test_theCardHidesTheScreenUnderIt(data) {
        const view = createTemporaryObject(rootView, testCase, { width: data.width, height: data.height })
        const overlay = view.overlay
        verify(overlay)
        const entry = view.screen
        tryVerify(() => entry.viewModel.isReadyForInterview && !entry.viewModel.isInitializing, helpers.waitDeadline)
        for (let page = 0; page < 3; ++page) {
            overlay.goToPage(page)
            tryVerify(() => overlay.pageArea.children.length === 1 && overlay.pageArea.current.x === 0
                      && overlay.pageArea.current.opacity === 1, helpers.waitDeadline)
            const flickable = overlay.page.scroller.flickable
            for (const end of [0, Math.max(0, flickable.contentHeight - flickable.height)]) {
                flickable.contentY = end
                verifyReadable(view, data.tag + ", page " + page + " at " + end)
            }
        }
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
            verifyReadable(view, "onboarding page " + page)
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
        verifyReadable(view, "the entry screen")
        verify(entry.inputField.mapToItem(null, 0, entry.inputField.height).y <= 640)
    }
}
