// The left pane: the heading, the scrolling list of sets, "+ New set" and,
// right after a removal, "Undo" with its note. It keeps the window told
// where its list lies, for drops of lines onto set rows.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    id: pane

    required property Ink ink
    required property var geometry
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
    width: geometry.set_pane
    color: ink.surface

    // Placed by anchors rather than a layout, so that the buttons and the
    // note stand where they belong as soon as a removal brings them, not
    // only once the next frame is laid out: a click aimed at Undo on a busy
    // machine reaches it.
    Item {
        id: column
        x: pane.geometry.pane_padding
        y: pane.geometry.pane_padding
        width: pane.geometry.set_list_width
        height: pane.height - 2 * pane.geometry.pane_padding

        Text {
            id: heading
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
            anchors.top: heading.bottom
            anchors.topMargin: pane.geometry.pane_spacing
            anchors.bottom: buttons.top
            anchors.bottomMargin: pane.geometry.pane_spacing
            width: pane.geometry.set_list_width
            content_height: pane.geometry.set_row_pitch * rows.count + 4
            content_width: Math.max(pane.geometry.set_list_width, pane.widest)
            onYChanged: pane.tell_where()
            onScrollChanged: pane.editor.sets_scroll = scroll
            Component.onCompleted: pane.tell_where()

            Column {
                id: set_rows
                spacing: pane.geometry.set_row_gap
                Repeater {
                    id: rows
                    model: pane.editor.sets
                    // A new row is placed at once: until the next frame it
                    // would lie at the top, over the first row, and take a
                    // click the person aims at that one.
                    onItemAdded: {
                        set_rows.forceLayout()
                        pane.measure()
                    }
                    onItemRemoved: pane.measure()
                    delegate: SetRow {
                        ink: pane.ink
                        geometry: pane.geometry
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
            readonly property real share: (pane.geometry.set_list_width - add.implicitWidth
                                           - (pane.undoable ? undo.implicitWidth + 6 : 0)) / (pane.undoable ? 2 : 1)
            anchors.bottom: pane.undoable ? note.top : column.bottom
            anchors.bottomMargin: pane.undoable ? pane.geometry.pane_spacing : 0
            width: pane.geometry.set_list_width
            height: 26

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
            id: note
            objectName: "undo_note"
            visible: pane.undoable
            anchors.bottom: column.bottom
            width: pane.geometry.set_list_width
            text: pane.editor.undo_note
            textFormat: Text.PlainText
            font.pixelSize: 10
            wrapMode: Text.Wrap
            color: pane.ink.caution
        }
    }
}
