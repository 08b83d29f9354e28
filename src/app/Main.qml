import QtQuick
import QtQuick.Window
import Orva.Design
import Orva.Workflow
import Orva.Screens

// Its size is set by loadMainWindow() (src/app/AppStart.h), which fits it to
// the screen before it shows.
Window {
    id: window
    visible: false
    color: Colors.background
    title: "Orva"

    ContentView {
        objectName: "contentView"
        anchors.fill: parent
        focus: true
        viewModel: ContentViewModel {}
    }
}
