// The context menu of one text field: "Cut", "Copy", "Paste", a line and
// "Select all", always enabled. It opens at the pointer above everything
// else in the window and closes when an entry is chosen or the person
// presses outside it. Nothing in it takes the keyboard focus, so the field
// keeps the focus while its menu is open.
import QtQuick
import Tarnwick.Ink 1.0
import "../panel"

Item {
    id: menu

    required property Ink ink
    required property Item input

    function open_at(x, y) {
        close()
        const top = menu.input.Window.contentItem
        if (!top)
            return
        parent = top
        box.x = Math.max(0, Math.min(x, top.width - box.width))
        box.y = Math.max(0, Math.min(y, top.height - box.height))
        visible = true
    }

    function close() {
        visible = false
    }

    component Entry: Rectangle {
        id: entry

        required property string label
        signal chosen()

        width: 160
        height: 24
        radius: 4
        color: hover.containsMouse ? menu.ink.accent : "transparent"

        Text {
            x: 10
            height: 24
            text: entry.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            verticalAlignment: Text.AlignVCenter
            color: hover.containsMouse ? menu.ink.white : menu.ink.text
        }

        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                menu.close()
                entry.chosen()
            }
        }
    }

    objectName: "field_menu"
    visible: false
    anchors.fill: parent
    z: 1000

    // A press anywhere outside the box closes the menu.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: menu.close()
    }

    Item {
        id: box
        width: 168
        height: entries.height + 8

        SoftShadow {
            anchors.fill: parent
            radius: 6
            blur: 4
            color: menu.ink.shadow
        }

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: menu.ink.surface
            border.width: 1
            border.color: menu.ink.separator
        }

        // Swallows presses between and around the entries.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: entries
            x: 4
            y: 4

            Entry {
                objectName: "menu_cut"
                label: "Cut"
                onChosen: if (menu.input.selectedText !== "") menu.input.cut()
            }
            Entry {
                objectName: "menu_copy"
                label: "Copy"
                onChosen: if (menu.input.selectedText !== "") menu.input.copy()
            }
            Entry {
                objectName: "menu_paste"
                label: "Paste"
                onChosen: menu.input.paste()
            }
            Item {
                objectName: "menu_separator"
                width: 160
                height: 9
                Rectangle {
                    y: 4
                    x: 6
                    width: 148
                    height: 1
                    color: menu.ink.separator
                }
            }
            Entry {
                objectName: "menu_select_all"
                label: "Select all"
                onChosen: menu.input.selectAll()
            }
        }
    }
}
