// The notice band shown while "Keep open" cannot be pressed.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    id: band

    required property Ink ink
    required property var geometry
    property string notice: ""

    implicitHeight: geometry.notice
    color: ink.notice_tint

    Text {
        objectName: "notice_text"
        x: 14
        width: band.width - 28
        y: (band.geometry.notice - height) / 2
        text: "\u200e" + band.notice
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 10
        color: band.ink.text_soft
    }
}
