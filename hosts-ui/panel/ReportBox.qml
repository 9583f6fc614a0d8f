// The report band: a heading and one line per complaint, coloured by kind.
// Taller than the room the panel gives it, its text scrolls inside it.
import QtQuick
import Tarnwick.Ink 1.0
import Tarnwick.Codes 1.0

Rectangle {
    id: box

    required property Ink ink
    property int kind: ReportKind.Applied
    property string heading: ""
    property var lines: []

    implicitHeight: column.implicitHeight
    color: kind === ReportKind.Applied ? ink.success_tint
         : kind === ReportKind.Refused ? ink.danger_tint
         : kind === ReportKind.Unsure || kind === ReportKind.OlderHelper ? ink.caution_tint
         : ink.fill_light

    Rectangle {
        objectName: "strip"
        width: 3
        height: box.height
        color: box.kind === ReportKind.Applied ? box.ink.success_strong
             : box.kind === ReportKind.Refused ? box.ink.danger_strong
             : box.kind === ReportKind.Unsure || box.kind === ReportKind.OlderHelper ? box.ink.caution_strong
             : box.ink.neutral_strong
    }

    Flickable {
        objectName: "report_scroller"
        x: 3
        width: box.width - 3
        height: box.height
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: box.width - 3
            topPadding: 6
            bottomPadding: 7
            leftPadding: 11
            rightPadding: 12
            spacing: 3

            Text {
                objectName: "heading"
                width: column.width - 23
                text: "\u200e" + box.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 11
                font.weight: 600
                color: box.kind === ReportKind.Applied ? box.ink.success_text
                     : box.kind === ReportKind.Refused ? box.ink.danger_text
                     : box.kind === ReportKind.Unsure || box.kind === ReportKind.OlderHelper ? box.ink.caution_text
                     : box.ink.text_soft
            }

            Repeater {
                model: box.lines
                Text {
                    required property string modelData
                    objectName: "report_line"
                    width: column.width - 23
                    text: "\u200e" + modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: "Menlo"
                    font.pixelSize: 10
                    color: box.ink.text_soft
                }
            }
        }
    }
}
