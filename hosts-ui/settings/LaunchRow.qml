// Starting with the system: a label, the reason under it while the switch
// cannot be used, and the switch, dimmed and deaf while it cannot.
import QtQuick
import Tarnwick.Ink 1.0

Item {
    id: row

    required property Ink ink
    required property var geometry
    property bool launch_on: false
    property bool launch_available: true
    property string launch_because: ""

    signal launch_toggled(bool wanted)

    width: parent ? parent.width : 300
    height: Math.max(texts.implicitHeight, geometry.switch_height)

    Column {
        id: texts
        objectName: "launch_texts"
        width: row.width - row.geometry.switch_width - 8
        spacing: 0

        Text {
            objectName: "launch_label"
            width: texts.width
            text: "Start with the system"
            font.pixelSize: 12
            color: row.ink.text
            wrapMode: Text.NoWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "launch_because"
            visible: !row.launch_available
            width: texts.width
            text: row.launch_because
            font.pixelSize: 10
            color: row.ink.caution_text
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    SettingsSwitch {
        objectName: "launch_switch"
        x: row.width - row.geometry.switch_width
        y: 0
        ink: row.ink
        geometry: row.geometry
        on: row.launch_on
        available: row.launch_available
        dimmed: !row.launch_available
        onToggled: wanted => row.launch_toggled(wanted)
    }
}
