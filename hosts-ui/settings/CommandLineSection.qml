// Putting the command on the PATH, and what the last attempt did.
import QtQuick
import Tarnwick.Ink 1.0

Column {
    id: section

    required property Ink ink
    property string command_line_said: ""

    signal install_command_line()

    width: parent ? parent.width : 300
    spacing: 14

    Column {
        objectName: "command_line_texts"
        width: section.width
        spacing: 0

        Text {
            objectName: "command_line_title"
            width: section.width
            text: "Command line"
            font.pixelSize: 12
            color: section.ink.text
            wrapMode: Text.NoWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "command_line_explanation"
            width: section.width
            text: "Puts tarnwick on your PATH so a shell can find it by name"
            font.pixelSize: 10
            color: section.ink.text_dim
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Item {
        objectName: "command_line_row"
        width: section.width
        // As tall as its line needs: a text of two lines shows both.
        height: Math.max(24, command_line_said_text.height)

        Text {
            id: command_line_said_text
            objectName: "command_line_said"
            width: section.width - 98
            height: Math.max(24, implicitHeight)
            text: section.command_line_said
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
            objectName: "command_line_button"
            x: section.width - 90
            y: 0
            ink: section.ink
            caption: "Install"
            caption_colour: section.ink.accent
            onClicked: section.install_command_line()
        }
    }
}
