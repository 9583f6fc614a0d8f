// A switch that only asks: a click reports the opposite of what it shows,
// and it moves only when `on` is set. While it is not available it takes no
// clicks; while dimmed, track, knob and shadow fade together.
import QtQuick
import Tarnwick.Ink 1.0
import "../panel"

Item {
    id: control

    required property Ink ink
    required property var geometry
    property bool on: false
    property bool available: true
    property bool dimmed: false

    signal toggled(bool wanted)

    width: geometry.switch_width
    height: geometry.switch_height

    MouseArea {
        objectName: "touch"
        anchors.fill: parent
        enabled: control.available
        onClicked: control.toggled(!control.on)
    }

    Item {
        objectName: "fade"
        anchors.fill: parent
        opacity: control.dimmed ? 0.4 : 1
        // One layer, so that the knob does not show the track through it.
        layer.enabled: control.dimmed

        OnOffSwitch {
            ink: control.ink
            geometry: control.geometry
            on: control.on
        }
    }
}
