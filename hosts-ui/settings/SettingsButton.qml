// The window's small button: a soft fill that darkens under the pointer and
// while pressed, and a centred caption.
import QtQuick
import Tarnwick.Ink 1.0

Item {
    id: button

    required property Ink ink
    property string caption: ""
    property color caption_colour: ink.text

    signal clicked()

    width: 90
    height: 24

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 6
        color: touch.pressed || touch.containsMouse ? button.ink.fill : button.ink.fill_light
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }
    }

    Text {
        objectName: "caption"
        anchors.fill: parent
        text: button.caption
        font.pixelSize: 11
        color: button.caption_colour
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
