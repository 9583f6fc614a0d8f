// The update check: the switch with its title, the running version and a
// word on what is asked; then the status line and the one button, which
// checks, or installs once a newer version is on offer.
import QtQuick
import Tarnwick.Ink 1.0

Column {
    id: section

    required property Ink ink
    required property var geometry
    property bool updates_on: false
    property string version_said: ""
    property string updates_said: ""
    property bool updates_offered: false

    signal updates_toggled(bool wanted)
    signal check_now()
    signal install_now()

    width: parent ? parent.width : 300
    spacing: 14

    Item {
        objectName: "updates_row"
        width: section.width
        height: Math.max(texts.implicitHeight, section.geometry.switch_height)

        Column {
            id: texts
            width: section.width - section.geometry.switch_width - 8
            spacing: 0

            Text {
                objectName: "updates_title"
                width: texts.width
                text: "Check for newer versions"
                font.pixelSize: 12
                color: section.ink.text
                wrapMode: Text.NoWrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "version_line"
                width: texts.width
                text: section.version_said
                font.pixelSize: 10
                color: section.ink.text_soft
                wrapMode: Text.NoWrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "updates_explanation"
                width: texts.width
                text: "Asks one fixed address, and says nothing about this machine"
                font.pixelSize: 10
                color: section.ink.text_dim
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        SettingsSwitch {
            objectName: "updates_switch"
            x: section.width - section.geometry.switch_width
            y: 0
            ink: section.ink
            geometry: section.geometry
            on: section.updates_on
            onToggled: wanted => section.updates_toggled(wanted)
        }
    }

    Item {
        objectName: "updates_status_row"
        width: section.width
        // As tall as its line needs: a text of two lines shows both.
        height: Math.max(24, updates_said_text.height)

        Text {
            id: updates_said_text
            objectName: "updates_said"
            width: section.width - 98
            height: Math.max(24, implicitHeight)
            text: section.updates_said
            font.pixelSize: 11
            color: section.ink.text_soft
            // A path has no word break of its own, so it breaks anywhere
            // rather than run past the line's end.
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            elide: Text.ElideNone
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        SettingsButton {
            objectName: "updates_button"
            x: section.width - 90
            y: 0
            ink: section.ink
            caption: section.updates_offered ? "Install" : "Check now"
            caption_colour: section.updates_offered ? section.ink.accent : section.ink.text
            onClicked: section.updates_offered ? section.install_now() : section.check_now()
        }
    }
}
