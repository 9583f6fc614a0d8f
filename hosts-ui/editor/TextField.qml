// The editor's one-line text input. It shows the text its owner gives it,
// reports every change the person makes with the whole new text and the
// moment it loses the keyboard focus, and carries its own clipboard keys
// and context menu.
import QtQuick
import Tarnwick.Ink 1.0
import "../settings" as Fields
import "../settings/clipboard_keys.js" as ClipboardKeys

Item {
    id: field

    required property Ink ink
    property string text: ""
    property bool has_trouble: false
    readonly property alias input: input
    // Set as the field goes: a field that loses the focus because it is
    // destroyed reports nothing.
    property bool gone: false

    signal edited(string text)
    signal focus_lost()

    // Puts the text into the input even when it equals the last one given,
    // since the person may have typed since.
    function show(value) {
        input.text = value
    }

    function take_focus(cursor) {
        input.forceActiveFocus()
        input.cursorPosition = Math.max(0, Math.min(cursor, input.length))
    }

    implicitWidth: input.implicitWidth + 16
    implicitHeight: 30
    height: 30
    onTextChanged: input.text = text
    Component.onDestruction: gone = true

    Rectangle {
        objectName: "field_box"
        anchors.fill: parent
        radius: 6
        color: field.ink.surface
        border.width: 1
        border.color: field.has_trouble ? field.ink.danger_border : field.ink.field_border
    }

    TextInput {
        id: input
        objectName: "field_input"
        x: 8
        width: field.width - 16
        height: 30
        clip: true
        selectByMouse: true
        activeFocusOnTab: true
        font.pixelSize: 12
        color: field.ink.text
        verticalAlignment: TextInput.AlignVCenter
        Component.onCompleted: text = field.text
        onTextEdited: field.edited(text)
        onActiveFocusChanged: {
            if (!activeFocus && !field.gone)
                field.focus_lost()
        }
        Keys.onPressed: event => ClipboardKeys.handle(event, input, ["copy", "cut", "paste", "select_all"])
    }

    MouseArea {
        objectName: "menu_area"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => menu.open_at(field, mouse.x, mouse.y)
    }

    // Made at its first opening: most fields never open theirs, and a set
    // of many lines has a field for each.
    Loader {
        id: menu

        function open_at(at, x, y) {
            active = true
            item.open_at(at, x, y)
        }

        active: false
        sourceComponent: Fields.FieldMenu {
            objectName: "field_menu"
            ink: field.ink
            input: field.input
            actions: ["cut", "copy", "paste", "", "select_all"]
        }
    }
}
