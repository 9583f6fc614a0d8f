// One of the footer's three text buttons: no hover or pressed look.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

MouseArea {
    id: button

    required property Ink ink
    property string label: ""
    property int alignment: Text.AlignLeft

    Layout.minimumWidth: Layout.preferredWidth
    Layout.maximumWidth: Layout.preferredWidth
    // As high as the footer bar that holds it.
    Layout.fillHeight: true

    Text {
        width: button.width
        height: button.height
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: button.ink.text
        horizontalAlignment: button.alignment
        verticalAlignment: Text.AlignVCenter
    }
}
