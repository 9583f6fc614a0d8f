// A drop shadow drawn with plain rounded rectangles, so it renders under
// every scene graph backend, the software one included: `blur` rings, each
// one pixel wider than the last, whose stacked opacities fade the colour out
// towards the edge.
import QtQuick

Item {
    id: shadow

    property color color: "black"
    property real radius: 0
    property int blur: 2

    Repeater {
        model: shadow.blur + 1
        Rectangle {
            required property int index
            x: -index
            y: -index
            width: shadow.width + 2 * index
            height: shadow.height + 2 * index
            radius: shadow.radius + index
            color: shadow.color
            opacity: 1 / (shadow.blur + 1)
        }
    }
}
