// The drag handle of a set row or an entry row. A press that moves more than
// 5 from where it began becomes a drag, reported with the pointer in window
// coordinates: started, then moved at once with the same point, then at
// every move, then ended once on release or cancellation.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    id: grip

    required property Ink ink
    property bool dragging: false

    signal drag_started(real x, real y)
    signal drag_moved(real x, real y)
    signal drag_ended()

    width: 20
    height: 26
    radius: 6
    color: area.pressed ? ink.pressed : area.containsMouse ? ink.hover : "transparent"

    Column {
        x: 4
        y: 7
        spacing: 3
        Repeater {
            model: 3
            Rectangle {
                objectName: "grip_bar"
                width: 12
                height: 2
                radius: 1
                color: grip.ink.text_tertiary
            }
        }
    }

    MouseArea {
        id: area

        property real press_x: 0
        property real press_y: 0

        function finish() {
            const was = grip.dragging
            grip.dragging = false
            if (was)
                grip.drag_ended()
        }

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.OpenHandCursor
        onPressed: mouse => {
            press_x = mouse.x
            press_y = mouse.y
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            const at = mapToItem(null, mouse.x, mouse.y)
            if (!grip.dragging && (Math.abs(mouse.x - press_x) > 5 || Math.abs(mouse.y - press_y) > 5)) {
                grip.dragging = true
                grip.drag_started(at.x, at.y)
            }
            if (grip.dragging)
                grip.drag_moved(at.x, at.y)
        }
        onReleased: finish()
        onCanceled: finish()
    }
}
