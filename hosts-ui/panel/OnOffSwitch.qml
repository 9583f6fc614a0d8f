// The on/off switch: a track and a white knob with its shadow. It has no
// input of its own; it shows `on` and animates to a new value.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

Item {
    id: cell

    required property Ink ink
    // The window's lengths; the switch reads its own from them.
    required property var geometry
    property bool on: false
    // Shows a new `on` at once, as a switch built anew would; only a change
    // of appearance still fades the track.
    property bool jumps: false
    property color lit: cell.ink.success
    property color unlit: cell.ink.fill
    Behavior on lit { enabled: cell.jumps; ColorAnimation { duration: 120; easing.type: Easing.Linear } }
    Behavior on unlit { enabled: cell.jumps; ColorAnimation { duration: 120; easing.type: Easing.Linear } }

    implicitWidth: geometry.switch_width
    implicitHeight: geometry.switch_height
    Layout.preferredWidth: geometry.switch_width
    Layout.preferredHeight: geometry.switch_height

    Rectangle {
        objectName: "track"
        width: cell.geometry.switch_width
        height: cell.geometry.switch_height
        radius: height / 2
        color: cell.jumps ? (cell.on ? cell.lit : cell.unlit) : cell.on ? cell.ink.success : cell.ink.fill
        Behavior on color {
            enabled: !cell.jumps
            ColorAnimation { id: track_fade; duration: 120; easing.type: Easing.Linear }
        }

        SoftShadow {
            objectName: "knob_shadow"
            x: knob.x
            y: knob.y
            width: knob.width
            height: knob.height
            radius: knob.radius
            blur: 2
            color: cell.ink.shadow
        }

        Rectangle {
            id: knob
            objectName: "knob"
            x: cell.on ? cell.geometry.switch_width - cell.geometry.knob_inset - width : cell.geometry.knob_inset
            y: cell.geometry.knob_inset
            width: cell.geometry.knob
            height: cell.geometry.knob
            radius: cell.geometry.knob / 2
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
