import QtQuick
import Orva.Design
import Orva.Components
import Orva.Screens.Onboarding

// The first onboarding page: the header, the title, the sample apps and "다음".
Item {
    id: root
    readonly property alias examples: examples
    readonly property alias nextButton: nextButton
    readonly property alias content: content
    readonly property alias scroller: scroller
    // Above the content and below the buttons: 80 on a page of its full height.
    readonly property real margin: OnboardingContent.pageMargin(height)
    // The control the keyboard goes to when the page comes by a key.
    readonly property Item primaryControl: nextButton.pill

    signal next()

    // The content scrolls above the buttons when the page is too low for it.
    PageScroller {
        id: scroller
        objectName: "pageScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: nextButton.top
        anchors.bottomMargin: Spacing.s16
        contentHeight: content.y + content.height

        Column {
            id: content
            y: root.margin
            width: parent.width
            spacing: Spacing.s32

            OnboardingIconHeader {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "wand.and.stars"
                color: Colors.purple
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "ZAVE와 함께 앱을 만들어보세요"
                textFormat: Text.PlainText
                font: Fonts.title
                color: Colors.white
            }
            AppExamplesSection {
                id: examples
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    OnboardingButton {
        id: nextButton
        objectName: "nextButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.margin
        title: "다음"
        icon: "arrow.right"
        color: Colors.indigo
        iconPosition: OnboardingButton.Trailing
        onAction: root.next()
    }
}
