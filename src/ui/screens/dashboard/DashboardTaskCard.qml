import QtQuick
import Orva.Design
import Orva.Components
import Orva.Screens.Dashboard

// A task card as the dashboard's columns show it: TaskCard's look, pixel for
// pixel (110 high; title and summary one line each at the top, 16 in; the
// implementation and test status chips at the bottom trailing corner, 6
// apart; dimmed when the task is completed) and its tap (the card's log
// line), in fewer items, since a column makes a card for every task it
// shows: no positioners (each piece is placed where TaskCardContent's column
// and the chips' row put it), the chips inlined, and the rounded background
// drawn from the picture every card shares.
Item {
    id: root
    // A TaskItem value.
    property var taskItem
    readonly property int status: taskItem ? taskItem.status : 0
    readonly property int testStatus: taskItem ? taskItem.testStatus : 0

    implicitWidth: 300
    implicitHeight: 110
    height: 110
    opacity: status === 2 ? 0.4 : 1.0

    RoundedFill {
        anchors.fill: parent
        radius: CornerRadius.r8
        color: Colors.background
    }
    Text {
        id: titleText
        x: Padding.p16
        y: Padding.p16
        width: root.width - 2 * Padding.p16
        text: ViewRules.oneLine(root.taskItem ? root.taskItem.titleUx : "")
        textFormat: Text.PlainText
        font: Fonts.title3
        color: Colors.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: summaryText
        x: Padding.p16
        y: titleText.y + titleText.height + Spacing.s6
        width: titleText.width
        text: ViewRules.oneLine(root.taskItem ? root.taskItem.summaryUx : "")
        textFormat: Text.PlainText
        font: Fonts.body
        color: Colors.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    // StatusChip's look: the text in its colour on a 30 % tint of it.
    Rectangle {
        id: statusChip
        readonly property color chipColor: ComponentRules.taskStatusColor(root.status)
        x: testChip.x - Spacing.s6 - width
        y: root.height - Padding.p16 - height
        implicitWidth: statusLabel.implicitWidth + 2 * Padding.p8
        implicitHeight: statusLabel.implicitHeight + 2 * Padding.p4
        radius: CornerRadius.r2
        color: Qt.rgba(chipColor.r, chipColor.g, chipColor.b, chipColor.a * 0.3)
        Text {
            id: statusLabel
            anchors.centerIn: parent
            text: ComponentRules.taskStatusText(root.status)
            textFormat: Text.PlainText
            font: Fonts.subheadline
            color: statusChip.chipColor
        }
    }
    Rectangle {
        id: testChip
        readonly property color chipColor: ComponentRules.testStatusColor(root.testStatus)
        x: root.width - Padding.p16 - width
        y: root.height - Padding.p16 - height
        implicitWidth: testLabel.implicitWidth + 2 * Padding.p8
        implicitHeight: testLabel.implicitHeight + 2 * Padding.p4
        radius: CornerRadius.r2
        color: Qt.rgba(chipColor.r, chipColor.g, chipColor.b, chipColor.a * 0.3)
        Text {
            id: testLabel
            anchors.centerIn: parent
            text: ComponentRules.testStatusText(root.testStatus)
            textFormat: Text.PlainText
            font: Fonts.subheadline
            color: testChip.chipColor
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: ComponentRules.logTaskCardTap(root.taskItem ? root.taskItem.title : "")
    }
}
