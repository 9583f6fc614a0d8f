// The context menu of both windows' text fields: a small popup of the
// field's clipboard actions, drawn above everything in its window, each
// entry always enabled and acting on the field's own input. It takes no
// keyboard focus, so the field keeps its focus and selection while it is
// open. A press outside it closes it and still reaches what lies there. An
// empty action stands for a separator line.
import QtQuick
import Tarnwick.Ink 1.0
import "../panel"
import "clipboard_keys.js" as ClipboardKeys

Item {
    id: menu

    required property Ink ink
    // The input the entries act on, and its actions in menu order.
    required property Item input
    property var actions: []

    visible: false
    z: 1000000
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    // Opens at a point of `item`, moved in where the window would cut it.
    function open_at(item, x, y) {
        const window = item.Window.window
        if (!window)
            return
        parent = window.contentItem
        const at = item.mapToItem(parent, x, y)
        box.x = Math.max(0, Math.min(at.x, parent.width - box.width))
        box.y = Math.max(0, Math.min(at.y, parent.height - box.height))
        visible = true
    }

    function close() {
        visible = false
    }

    MouseArea {
        objectName: "outside"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            menu.close()
            mouse.accepted = false
        }
    }

    Item {
        id: box
        objectName: "menu_box"
        width: Math.max(entries_column.implicitWidth, 120) + 8
        height: entries_column.implicitHeight + 8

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

        // Presses on the box's edge and on a separator choose nothing.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: entries_column
            x: 4
            y: 4
            width: box.width - 8

            Repeater {
                model: menu.actions

                Item {
                    id: entry
                    required property int index
                    required property string modelData
                    readonly property bool separator: modelData === ""

                    objectName: separator ? "menu_separator" : "menu_" + modelData
                    width: entries_column.width
                    implicitWidth: caption.implicitWidth + 24
                    height: separator ? 9 : 22

                    Rectangle {
                        visible: entry.separator
                        x: 4
                        y: 4
                        width: entry.width - 8
                        height: 1
                        color: menu.ink.separator
                    }

                    Rectangle {
                        visible: !entry.separator && touch.containsMouse
                        anchors.fill: parent
                        radius: 4
                        color: menu.ink.accent
                    }

                    Text {
                        id: caption
                        visible: !entry.separator
                        x: 12
                        height: entry.height
                        text: ClipboardKeys.caption(entry.modelData)
                        font.pixelSize: 12
                        color: touch.containsMouse ? menu.ink.white : menu.ink.text
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                    }

                    MouseArea {
                        id: touch
                        anchors.fill: parent
                        enabled: !entry.separator
                        hoverEnabled: true
                        onClicked: {
                            menu.close()
                            ClipboardKeys.act(menu.input, entry.modelData)
                        }
                    }
                }
            }
        }
    }
}
