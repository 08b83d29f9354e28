import QtQuick
import QtTest

// The check the screen tests make in the smallest window: which controls a
// person cannot reach. Each case lays out a few controls and names those
// that must be found out of reach.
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
    }
}
