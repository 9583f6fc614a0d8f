// The on/off switch: a track and a white knob with its shadow. It has no
// input of its own; it shows `on` and animates to a new value.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0

Item {
    id: cell

    required property Ink ink
    property bool on: false

    implicitWidth: 34
    implicitHeight: 20
    Layout.preferredWidth: 34
    Layout.preferredHeight: 20

    Rectangle {
        objectName: "track"
        width: 34
        height: 20
        radius: 10
        color: cell.on ? cell.ink.success : cell.ink.fill
        Behavior on color { ColorAnimation { id: track_fade; duration: 120; easing.type: Easing.Linear } }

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
