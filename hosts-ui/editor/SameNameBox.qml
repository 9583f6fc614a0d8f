// The host names that switched-on lines of the sets map to more than one
// address: a fixed heading, then the sentences as the shell wrote them.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    id: box

    required property Ink ink
    property var conflicts: []

    objectName: "same_name_box"
    implicitHeight: column.implicitHeight + 16
    radius: 6
    color: ink.caution_tint

    Column {
        id: column
        x: 8
        y: 8
        width: box.width - 16
        spacing: 2

        Text {
            id: heading
            objectName: "same_name_heading"
            text: "Two sets want the same name"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: 700
            color: box.ink.caution_title
        }

        Repeater {
            model: box.conflicts
            Text {
                required property string modelData
                objectName: "same_name_line"
                width: column.width
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: box.ink.caution_line
            }
        }
    }

    // The heading never wraps, so it decides how narrow the box can be.
    readonly property real minimum_width: heading.implicitWidth + 16
}
