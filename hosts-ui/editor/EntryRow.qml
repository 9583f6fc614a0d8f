// One line of the chosen set: grip, switch, the line's text, the red "−"
// and, while something is wrong with the line, a note under it. The row
// changes nothing by itself: its switch shows `on` alone.
import QtQuick
import Tarnwick.Ink 1.0
import "../panel"

Item {
    id: row

    required property Ink ink
    required property var geometry
    required property QtObject editor
    required property int index
    required property string text
    required property string trouble
    required property bool on

    readonly property real minimum_width: 100 + 16

    objectName: "entry_row"
    // A note of more than one line makes the row grow to hold it, so that
    // nothing of it runs under the next row.
    height: row.trouble !== "" ? Math.max(geometry.entry_row, 32 + note.height) : geometry.entry_row

    Column {
        width: row.width
        spacing: 2

        Item {
            objectName: "entry_line"
            width: row.width
            height: 30

            GripHandle {
                objectName: "entry_grip"
                ink: row.ink
                x: 0
                y: 2
                onDrag_started: (x, y) => row.editor.begin_drag(row.index, false, x, y)
                onDrag_moved: (x, y) => row.editor.update_drag(x, y)
                onDrag_ended: row.editor.end_drag()
            }

            OnOffSwitch {
                objectName: "entry_switch"
                ink: row.ink
                geometry: row.geometry
                on: row.on
                jumps: true
                x: 28
                y: 5

                MouseArea {
                    objectName: "entry_switch_area"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.editor.entry_toggled(row.index)
                }
            }

            TextField {
                objectName: "entry_field"
                ink: row.ink
                x: 70
                y: 0
                width: row.width - 100
                text: row.text
                has_trouble: row.trouble !== ""
                onEdited: text => row.editor.entry_edited(row.index, text)
                onFocus_lost: row.editor.editing_finished()
            }

            QuietButton {
                objectName: "entry_remove"
                ink: row.ink
                x: row.width - 22
                y: 2
                width: 22
                text: "−"
                color: row.ink.danger
                onClicked: row.editor.entry_removed(row.index)
            }
        }

        Text {
            id: note
            objectName: "entry_note"
            visible: row.trouble !== ""
            width: row.width
            height: Math.max(16, implicitHeight)
            text: row.trouble
            textFormat: Text.PlainText
            font.pixelSize: 10
            wrapMode: Text.WordWrap
            color: row.ink.danger
        }
    }

    Rectangle {
        objectName: "entry_drop_line"
        visible: row.editor.dragging && !row.editor.dragging_set && !row.editor.drop_on_set
                 && row.editor.drag_to === row.index
        width: row.width
        height: 2
        color: row.ink.accent
    }
}
