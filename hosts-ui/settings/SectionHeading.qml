// A section's heading: one short line in small bold letters.
import QtQuick
import Tarnwick.Ink 1.0

Text {
    required property Ink ink

    width: parent ? parent.width : implicitWidth
    font.pixelSize: 11
    font.weight: 700
    color: ink.text_secondary
    elide: Text.ElideNone
    wrapMode: Text.NoWrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
