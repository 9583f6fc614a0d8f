// The editor's one-line text input. It shows the text its owner gives it,
// reports every change the person makes with the whole new text and the
// moment it loses the keyboard focus, and carries its own clipboard keys
// and context menu.
import QtQuick
import Tarnwick.Ink 1.0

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
        // Clipboard keys by key code: under X11 a letter typed with Control
        // carries a control character as its text. Command or Control, with
        // neither Shift nor Option.
        Keys.onPressed: event => {
            const primary = event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)
            const other = event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)
            event.accepted = false
            if (!primary || other)
                return
            if (event.key === Qt.Key_C)
                input.copy()
            else if (event.key === Qt.Key_X)
                input.cut()
            else if (event.key === Qt.Key_V)
                input.paste()
            else if (event.key === Qt.Key_A)
                input.selectAll()
            else
                return
            event.accepted = true
        }
    }

    MouseArea {
        objectName: "menu_area"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => {
            const at = mapToItem(null, mouse.x, mouse.y)
            menu.open_at(at.x, at.y)
        }
    }

    // Made at its first opening: most fields never open theirs, and a list
    // of many lines builds every field anew at each refill.
    Loader {
        id: menu

        function open_at(x, y) {
            active = true
            item.open_at(x, y)
        }

        active: false
        sourceComponent: FieldMenu {
            ink: field.ink
            input: field.input
        }
    }
}
