// The on/off switch: a track and a white knob with its shadow. It has no
// input of its own; it shows `on` and animates to a new value.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

Item {
    id: cell

    required property Ink ink
    property bool on: false
    // Shows a new `on` at once, as a switch built anew would; only a change
    // of appearance still fades the track.
    property bool jumps: false
    property color lit: cell.ink.success
    property color unlit: cell.ink.fill
    Behavior on lit { enabled: cell.jumps; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on unlit { enabled: cell.jumps; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    implicitWidth: 34
    implicitHeight: 20
    Layout.preferredWidth: 34
    Layout.preferredHeight: 20

    Rectangle {
        objectName: "track"
        width: 34
        height: 20
        radius: 10
        color: cell.jumps ? (cell.on ? cell.lit : cell.unlit) : cell.on ? cell.ink.success : cell.ink.fill
        Behavior on color {
            enabled: !cell.jumps
            ColorAnimation { id: track_fade; duration: 120; easing.type: Easing.Linear }
        }

        SoftShadow {
            objectName: "knob_shadow"
            x: knob.x
            y: 2
            width: 16
            height: 16
            radius: 8
            blur: 2
            color: cell.ink.shadow
        }

        Rectangle {
            id: knob
            objectName: "knob"
            x: cell.on ? 16 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: cell.ink.white
            Behavior on x {
                enabled: !cell.jumps
                NumberAnimation {
                    id: knob_slide
                    duration: 120
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }
}
