// One path, shown in a single monospaced line that can be focused, selected
// and copied but not changed, with a menu of "Copy" and "Select all".
import QtQuick
import Tarnwick.Ink 1.0
import "clipboard_keys.js" as ClipboardKeys

Item {
    id: field

    required property Ink ink
    property string text: ""
    // The input itself, for whoever needs its focus or selection.
    readonly property alias input: input

    height: 16
    clip: true

    TextInput {
        id: input
        objectName: "path_text"
        anchors.fill: parent
        text: field.text
        readOnly: true
        selectByMouse: true
        font.family: "Menlo"
        font.pixelSize: 10
        font.weight: 400
        font.italic: false
        color: field.ink.text_secondary
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignLeft
        autoScroll: false
        Accessible.role: Accessible.EditableText
        Accessible.name: text
        Accessible.readOnly: true

        Keys.onPressed: event => ClipboardKeys.handle(event, input, ["copy", "select_all"])
    }

    MouseArea {
        objectName: "menu_area"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => menu.open_at(field, mouse.x, mouse.y)
    }

    FieldMenu {
        id: menu
        objectName: "path_menu"
        ink: field.ink
        input: field.input
        actions: ["copy", "select_all"]
    }
}
