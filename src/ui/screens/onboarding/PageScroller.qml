import QtQuick
import Orva.Design
import Orva.Components

// The scrolling part of an onboarding page: what it holds scrolls when the
// page is too low for it, with the scroll indicator at its edge and the foot
// fading into the card while more lies below.
Item {
    id: root
    // The height of what it holds, its top margin included.
    property real contentHeight: 0
    default property alias content: scroller.flickableData
    readonly property alias flickable: scroller

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: root.contentHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: interactive
    }
    Rectangle {
        objectName: "pageFade"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Spacing.s24
        visible: scroller.interactive && !scroller.atYEnd
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Colors.background.r, Colors.background.g, Colors.background.b, 0) }
            GradientStop { position: 1; color: Colors.background }
        }
    }
    ScrollTrack {
        objectName: "pageScrollIndicator"
        x: root.width - width - Spacing.s6
        y: Padding.p16
        width: 4
        height: Math.max(0, root.height - 2 * Padding.p16)
        flickable: scroller
    }
}
