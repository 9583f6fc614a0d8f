// A flat text button: its caption on a transparent ground that takes a
// faint fill while the pointer is over it. As wide as its caption plus 8 on
// each side unless its user gives it a width.
import QtQuick
import Tarnwick.Ink 1.0

Item {
    id: button

    required property Ink ink
    property string text: ""
    property color color: ink.accent

    signal clicked()

    implicitWidth: caption.implicitWidth + 16
    implicitHeight: 26
    height: 26

    Rectangle {
        objectName: "button_box"
        anchors.fill: parent
        radius: 6
        color: area.containsMouse ? button.ink.pressed : "transparent"
    }

    Text {
        id: caption
        objectName: "caption"
        x: 8
        height: 26
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: button.color
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
