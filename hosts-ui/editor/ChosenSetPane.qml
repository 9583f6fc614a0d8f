// The right pane while a set is chosen: its name, its lines, the news of the
// last switch or move, and the host names that two sets claim.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

Item {
    id: pane

    required property Ink ink
    required property var geometry
    required property QtObject editor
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

    objectName: "chosen_pane"

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Text {
            objectName: "name_label"
            text: "Name"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: 700
            color: pane.ink.text_secondary
        }

        TextField {
            id: name_field
            objectName: "name_field"
            ink: pane.ink
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            text: pane.editor.chosen_name
            onEdited: text => pane.editor.name_edited(text)
            onFocus_lost: pane.editor.editing_finished()

            Connections {
                target: pane.editor
                function onChosen_name_sent(text) {
                    name_field.show(text)
                }
            }
        }

        RowLayout {
            objectName: "entries_row"
            Layout.fillWidth: true
            Layout.preferredHeight: 26
            spacing: 0

            Text {
                objectName: "entries_label"
                Layout.alignment: Qt.AlignVCenter
                text: "Entries"
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: 700
                color: pane.ink.text_secondary
            }

            Item {
                Layout.fillWidth: true
            }

            QuietButton {
                objectName: "add_entry"
                ink: pane.ink
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: 26
                text: "+ Add entry"
                onClicked: pane.editor.entry_added()
            }
        }

        RowList {
            id: list
            objectName: "entry_list"
            ink: pane.ink
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.preferredHeight: 0
            // Rows are a pitch apart, more under a row whose note wraps.
            content_height: rows.count > 0 ? line_rows.height + 8 : 4
            content_width: Math.max(width, pane.widest)

            Column {
                id: line_rows
                spacing: pane.geometry.entry_row_gap
                Repeater {
                    id: rows
                    model: pane.editor.entries
                    // A new row is placed at once: until the next frame it
                    // would lie at the top, over the first row, and take a
                    // click the person aims at that one.
                    onItemAdded: {
                        line_rows.forceLayout()
                        pane.measure()
                    }
                    onItemRemoved: pane.measure()
                    delegate: EntryRow {
                        ink: pane.ink
                        geometry: pane.geometry
                        editor: pane.editor
                        width: list.content_width
                    }
                }
            }
        }

        Rectangle {
            objectName: "news_badge"
            visible: pane.editor.news !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: news_text.implicitHeight + 16
            radius: 6
            color: pane.editor.news_is_trouble ? pane.ink.danger_tint : pane.ink.hover

            Text {
                id: news_text
                objectName: "news_text"
                x: 8
                y: 8
                width: parent.width - 16
                text: pane.editor.news
                textFormat: Text.PlainText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: pane.editor.news_is_trouble ? pane.ink.danger_text : pane.ink.text_soft
            }
        }

        SameNameBox {
            ink: pane.ink
            visible: pane.editor.conflicts.length > 0
            conflicts: pane.editor.conflicts
            Layout.fillWidth: true
            Layout.minimumWidth: minimum_width
            Layout.preferredHeight: implicitHeight
        }
    }
}
