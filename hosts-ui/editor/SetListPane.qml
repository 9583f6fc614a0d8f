// The left pane: the heading, the scrolling list of sets, "+ New set" and,
// right after a removal, "Undo" with its note. It keeps the window told
// where its list lies, for drops of lines onto set rows.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

Rectangle {
    id: pane

    required property Ink ink
    required property QtObject editor
    readonly property bool undoable: editor.undo_note !== ""
    property real widest: 0

    function measure() {
        let widest_row = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest_row = Math.max(widest_row, row.minimum_width)
        }
        widest = widest_row
    }

    function tell_where() {
        editor.sets_top = list.mapToItem(null, 0, 0).y
        editor.sets_scroll = list.scroll
    }

    objectName: "set_pane"
    width: 250
    color: ink.surface

    ColumnLayout {
        x: 10
        y: 10
        width: 230
        height: pane.height - 20
        spacing: 6

        Text {
            objectName: "sets_heading"
            text: "Sets"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: 700
            color: pane.ink.text_secondary
        }

        RowList {
            id: list
            objectName: "set_list"
            ink: pane.ink
            Layout.preferredWidth: 230
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.preferredHeight: 0
            content_height: 42 * rows.count + 4
            content_width: Math.max(230, pane.widest)
            onYChanged: pane.tell_where()
            onScrollChanged: pane.editor.sets_scroll = scroll
            Component.onCompleted: pane.tell_where()

            Column {
                spacing: 2
                Repeater {
                    id: rows
                    model: pane.editor.sets
                    onItemAdded: pane.measure()
                    onItemRemoved: pane.measure()
                    delegate: SetRow {
                        ink: pane.ink
                        editor: pane.editor
                        width: list.content_width
                        // A row updated in place may have a wider or
                        // narrower summary than before.
                        onMinimum_widthChanged: pane.measure()
                    }
                }
            }
        }

        Item {
            id: buttons
            objectName: "set_buttons"
            // What is left of the row, shared equally by the buttons present.
            readonly property real share: (230 - add.implicitWidth
                                           - (pane.undoable ? undo.implicitWidth + 6 : 0)) / (pane.undoable ? 2 : 1)
            Layout.preferredWidth: 230
            Layout.preferredHeight: 26

            QuietButton {
                id: add
                objectName: "new_set"
                ink: pane.ink
                width: implicitWidth + buttons.share
                text: "+ New set"
                onClicked: pane.editor.set_added()
            }

            QuietButton {
                id: undo
                objectName: "undo"
                ink: pane.ink
                visible: pane.undoable
                x: add.width + 6
                width: implicitWidth + buttons.share
                text: "Undo"
                onClicked: pane.editor.undo_removal()
            }
        }

        Text {
            objectName: "undo_note"
            visible: pane.undoable
            Layout.preferredWidth: 230
            width: 230
            text: pane.editor.undo_note
            textFormat: Text.PlainText
            font.pixelSize: 10
            wrapMode: Text.Wrap
            color: pane.ink.caution
        }
    }
}
