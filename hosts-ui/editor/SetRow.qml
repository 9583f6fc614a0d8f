// One set of the set list: grip, name, how many of its lines are in force,
// and the red "−" that removes it. A click elsewhere on the row chooses the
// set. The drop line and the drop highlight follow the window's drag.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    id: row

    required property Ink ink
    required property var geometry
    required property QtObject editor
    required property int index
    required property string summary
    required property string name
    required property string label
    required property int set_id
    required property bool chosen

    readonly property bool set_drop_target: editor.dragging && editor.dragging_set && editor.drag_to === index
    readonly property bool entry_drop_target: editor.dragging && !editor.dragging_set && editor.drop_on_set
                                              && editor.drag_to === index
    // The summary is never cut, so it decides how narrow the row can be.
    readonly property real minimum_width: 58 + summary_line.implicitWidth

    height: geometry.set_row
    radius: 6
    color: chosen ? ink.accent_tint : click_area.containsMouse ? ink.hover : "transparent"

    MouseArea {
        id: click_area
        objectName: "set_click_area"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // Choosing a set leaves the field the person was in, which ends its
        // stretch of editing before the other set's lines take the rows.
        onClicked: {
            click_area.forceActiveFocus()
            row.editor.set_chosen(row.set_id)
        }
    }

    GripHandle {
        objectName: "set_grip"
        ink: row.ink
        x: 0
        y: 7
        onDrag_started: (x, y) => row.editor.begin_drag(row.index, true, x, y)
        onDrag_moved: (x, y) => row.editor.update_drag(x, y)
        onDrag_ended: row.editor.end_drag()
    }

    Column {
        x: 26
        width: row.width - 58
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            objectName: "set_name"
            width: parent.width
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            maximumLineCount: 1
            elide: Text.ElideRight
            color: row.name === "" ? row.ink.text_secondary : row.ink.text
        }

        Text {
            id: summary_line
            objectName: "set_summary"
            text: row.summary + " in force"
            textFormat: Text.PlainText
            font.pixelSize: 10
            maximumLineCount: 1
            color: row.ink.text_secondary
        }
    }

    QuietButton {
        objectName: "set_remove"
        ink: row.ink
        x: row.width - 26
        y: 7
        width: 22
        text: "−"
        color: row.ink.danger
        onClicked: row.editor.set_removed(row.set_id)
    }

    Rectangle {
        objectName: "set_drop_line"
        visible: row.set_drop_target
        width: row.width
        height: 2
        color: row.ink.accent
    }

    Rectangle {
        objectName: "set_drop_highlight"
        visible: row.entry_drop_target
        width: row.width
        height: row.geometry.set_row
        radius: 6
        color: row.ink.accent_tint
        border.width: 2
        border.color: row.ink.accent
    }
}
