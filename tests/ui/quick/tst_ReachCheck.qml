import QtQuick
import QtTest
import Orva.Components

// The checks the screen tests make in the smallest window: which controls a
// person cannot reach, which controls Tab never reaches, and which texts are
// printed over one another. Each case lays out a few items and names those
// that must be found.
Item {
    id: window
    width: 400
    height: 300

    Component {
        id: layout
        Item {
            anchors.fill: parent
            // In a scroll area, below what it shows: scrolled to, it is in reach.
            Flickable {
                width: 200
                height: 100
                contentHeight: 500
                clip: true
                MouseArea { objectName: "belowTheFold"; y: 400; width: 50; height: 40 }
                // Taller than the area: it fills it when scrolled to.
                MouseArea { objectName: "tallerThanTheArea"; y: 200; width: 50; height: 150 }
                // Past the end of the content: no scrolling brings it.
                MouseArea { objectName: "pastTheContent"; y: 520; width: 50; height: 40 }
            }
            // A clip that does not scroll hides what lies outside it.
            Item {
                y: 150
                width: 100
                height: 50
                clip: true
                MouseArea { objectName: "clippedAway"; x: 120; width: 40; height: 40 }
                MouseArea { objectName: "insideTheClip"; width: 40; height: 40 }
            }
            MouseArea { objectName: "halfOutOfTheWindow"; x: 380; y: 250; width: 40; height: 40 }
            Item { objectName: "controlBelowTheWindow"; property bool keyboardControl: true; y: 320; width: 40; height: 20 }
            MouseArea { objectName: "hidden"; visible: false; x: 500; width: 40; height: 40 }
            MouseArea { objectName: "disabled"; enabled: false; x: 500; width: 40; height: 40 }
            TextInput { objectName: "field"; x: 250; y: 10; width: 100; height: 20 }
        }
    }

    // A screen smaller than its window: what lies outside it is out of reach.
    Component {
        id: smallerScreen
        Item {
            width: 200
            height: 200
            MouseArea { objectName: "besideTheScreen"; x: 250; width: 40; height: 40 }
            MouseArea { objectName: "onTheScreen"; x: 150; width: 40; height: 40 }
        }
    }

    // Texts in layers: each pair named "xA"/"xB" must be found meeting, each
    // "ok…" text must meet none.
    Component {
        id: texts
        Item {
            anchors.fill: parent
            // Two texts laid over each other.
            Text { objectName: "overA"; x: 10; y: 10; text: "첫 번째 줄" }
            Text { objectName: "overB"; x: 20; y: 14; text: "두 번째 줄" }
            // Side by side, and one line under another: they only touch.
            Text { id: left; objectName: "okLeft"; x: 10; y: 60; text: "왼쪽" }
            Text { objectName: "okRight"; x: left.x + left.width; y: 60; text: "오른쪽" }
            Text { id: upper; objectName: "okUpper"; x: 10; y: 90; text: "위" }
            Text { objectName: "okLower"; x: 10; y: upper.y + upper.height; text: "아래" }
            // Elided to its width, it stops before the text beside it.
            Text { objectName: "okElided"; x: 10; y: 130; width: 60; elide: Text.ElideRight; text: "아주 길고 긴 한 줄의 글이 여기 있어요" }
            Text { objectName: "okBesideElided"; x: 72; y: 130; text: "옆" }
            // Centred in a wide item, its glyphs stand in the middle only.
            Text { objectName: "okCentred"; x: 10; y: 160; width: 300; horizontalAlignment: Text.AlignHCenter; text: "가운데" }
            Text { objectName: "okAtTheStart"; x: 12; y: 160; text: "앞" }
            // Under an opaque fill drawn after it: hidden.
            Text { objectName: "okUnderTheCard"; x: 10; y: 200; text: "카드 밑의 글" }
            Rectangle {
                x: 0; y: 190; width: 200; height: 60; color: "#111111"
                Text { objectName: "okOnTheCard"; x: 10; y: 10; text: "카드 위의 글" }
            }
            // The same under a smooth-cornered opaque card, clear of its
            // corners.
            Text { objectName: "okUnderTheSmoothCard"; x: 220; y: 210; text: "둥근 카드 밑" }
            SmoothRect {
                x: 200; y: 190; width: 190; height: 60; radius: 12; color: "#111111"
                Text { objectName: "okOnTheSmoothCard"; x: 14; y: 10; text: "둥근 카드 위" }
            }
            // Under a card that lets it read through: seen.
            Text { objectName: "throughA"; x: 10; y: 260; text: "비치는 글" }
            Rectangle {
                x: 0; y: 255; width: 200; height: 30; color: Qt.rgba(0.07, 0.07, 0.07, 0.95)
                Text { objectName: "throughB"; x: 10; y: 5; text: "카드의 글" }
            }
            // An opaque fill drawn before it (below it by z) hides nothing.
            Rectangle { x: 210; y: 255; width: 180; height: 30; z: 1; color: "#222222"
                Text { objectName: "raisedA"; x: 5; y: 5; text: "위로 올린 글" }
            }
            Text { objectName: "raisedB"; x: 220; y: 262; z: 2; text: "더 위의 글" }
            // Clipped away, fully transparent, hidden or blank: not seen.
            Item {
                x: 220; y: 10; width: 50; height: 20; clip: true
                Text { objectName: "okClippedAway"; x: 60; text: "잘린 글" }
            }
            Text { objectName: "okUnderClipped"; x: 280; y: 10; text: "옆의 글" }
            Text { objectName: "okClear"; x: 20; y: 12; opacity: 0; text: "투명" }
            Text { objectName: "okHidden"; x: 20; y: 12; visible: false; text: "숨김" }
            Text { objectName: "okBlank"; x: 20; y: 12; text: "   " }
            // A text inside another one is part of it.
            Text { objectName: "okOuter"; x: 300; y: 60; text: "바깥 글"
                Text { objectName: "okInner"; x: 4; y: 2; text: "안쪽" }
            }
        }
    }

    // Controls that Tab must reach, and mouse areas that are none.
    Component {
        id: tabRound
        Item {
            anchors.fill: parent
            // A button by the keyboard: its own mouse area is part of it.
            Item {
                objectName: "keyButton"
                readonly property bool keyboardControl: true
                width: 40; height: 20
                MouseArea { anchors.fill: parent; onClicked: {} }
            }
            // A field: its editor had the keyboard.
            Item {
                objectName: "field"
                width: 100; height: 20; y: 30
                TextInput { objectName: "editor"; anchors.fill: parent }
            }
            // A button only the mouse reaches.
            Item {
                objectName: "mouseOnlyButton"
                width: 40; height: 20; y: 60
                MouseArea { objectName: "mouseOnlyArea"; anchors.fill: parent; onClicked: {} }
            }
            // A track that only drags, and an area that takes presses to
            // hold them: no controls.
            MouseArea { objectName: "dragTrack"; x: 200; width: 6; height: 100; onPositionChanged: {} }
            MouseArea { objectName: "inert"; x: 220; width: 60; height: 60 }
            // A modal overlay's backdrop is no control either.
            ModalOverlay { x: 300; width: 80; height: 80; focus: false; onBackdropClicked: {} }
        }
    }

    TestCase {
        name: "ReachCheck"
        when: windowShown

        function test_findsTheControlsOutOfReach() {
            const item = createTemporaryObject(layout, window)
            const found = helpers.controlsOutOfReach(item)
            const named = found.map(line => line.split(" in ")[1].split(":")[0].split(" < ")[0]).sort()
            compare(named, ["clippedAway", "controlBelowTheWindow", "halfOutOfTheWindow", "pastTheContent"], found.join("\n"))
        }

        function test_aScreenSmallerThanItsWindowIsTheFrame() {
            const item = createTemporaryObject(smallerScreen, window)
            const found = helpers.controlsOutOfReach(item)
            compare(found.length, 1, found.join("\n"))
            verify(found[0].indexOf("besideTheScreen") >= 0, found[0])
        }

        function test_findsTheTextsPrintedOverOneAnother() {
            const item = createTemporaryObject(texts, window)
            waitForRendering(item)
            const found = helpers.overlappingTexts(item)
            const pairs = found.map(line => {
                const names = line.match(/\w+ in (\w+)/g).map(m => m.split(" in ")[1])
                return names.sort().join("+")
            }).sort()
            compare(pairs, ["overA+overB", "raisedA+raisedB", "throughA+throughB"], found.join("\n"))
        }

        function test_findsTheControlsTabMisses() {
            const item = createTemporaryObject(tabRound, window)
            const reached = [findChild(item, "keyButton"), findChild(item, "editor")]
            const found = helpers.controlsMissedByTab(item, reached)
            compare(found.length, 1, found.join("\n"))
            verify(found[0].indexOf("mouseOnlyArea") >= 0, found[0])
            // Nothing reached: every control is missed: the button (not its
            // area), the field's editor and the mouse-only button.
            compare(helpers.controlsMissedByTab(item, []).length, 3, helpers.controlsMissedByTab(item, []).join("\n"))
        }
    }
}
