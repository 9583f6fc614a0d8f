// A label and, at the row's right end, a switch; the label is centred
// against the switch or against its own lines, whichever is taller.
import QtQuick
import Tarnwick.Ink 1.0

Item {
    id: row

    required property Ink ink
    required property var geometry
    property string label: ""
    property bool on: false

    signal toggled(bool wanted)

    width: parent ? parent.width : 300
    height: Math.max(caption.implicitHeight, geometry.switch_height)

    Text {
        id: caption
        objectName: "label"
        width: row.width - row.geometry.switch_width - 8
        height: row.height
        text: row.label
        font.pixelSize: 12
        color: row.ink.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    SettingsSwitch {
        objectName: "switch"
        x: row.width - row.geometry.switch_width
        y: 0
        ink: row.ink
        geometry: row.geometry
        on: row.on
        onToggled: wanted => row.toggled(wanted)
    }
}
