// One row of the panel's list: a set row or an entry row. A click
// anywhere on it reports the row; its look changes only with new data.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0
import Tarnwick.Codes 1.0

Rectangle {
    id: row

    required property Ink ink
    required property var geometry
    required property int index
    required property string text
    required property string detail
    required property int kind
    required property bool on

    signal chosen(int kind, int index)

    height: geometry.row
    color: kind === RowKind.Set ? "transparent" : ink.surface

    MouseArea {
        anchors.fill: parent
        onClicked: row.chosen(row.kind, row.index)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: row.kind === RowKind.Set ? row.geometry.set_left : row.geometry.entry_left
        anchors.rightMargin: row.geometry.row_right
        spacing: 8

        Text {
            objectName: "name"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.fillHeight: true
            // A mark of no width first: the text reads left to right, whatever its script.
            text: "\u200e" + row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: row.kind === RowKind.Set ? 11 : 12
            font.weight: row.kind === RowKind.Set ? 700 : 400
            font.family: row.kind === RowKind.Set ? Qt.application.font.family : "Menlo"
            color: row.kind === RowKind.Set ? row.ink.text_secondary : row.on ? row.ink.text : row.ink.text_dim
        }

        Text {
            objectName: "detail"
            Layout.fillHeight: true
            Layout.minimumWidth: implicitWidth
            text: row.detail
            textFormat: Text.PlainText
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 10
            color: row.ink.text_dim
        }

        OnOffSwitch {
            objectName: "switch"
            visible: row.kind === RowKind.Entry
            ink: row.ink
            geometry: row.geometry
            on: row.on
            Layout.alignment: Qt.AlignVCenter
        }

        Item {
            objectName: "dot_cell"
            visible: row.kind === RowKind.Set
            Layout.preferredWidth: row.geometry.switch_width
            Layout.preferredHeight: row.geometry.switch_height
            Layout.alignment: Qt.AlignVCenter

            Rectangle {
                objectName: "dot"
                x: row.geometry.dot_x
                y: (row.geometry.switch_height - height) / 2
                width: row.geometry.dot
                height: row.geometry.dot
                radius: row.geometry.dot / 2
                color: row.on ? row.ink.success : "transparent"
                border.width: row.on ? 0 : 1
                border.color: row.ink.text_tertiary
            }
        }
    }
}
