// A scrolling list of rows with a thin thumb along its right edge, drawn
// beneath the rows and shown only while the rows overflow the list.
import QtQuick
import Tarnwick.Ink 1.0

Item {
    id: list

    required property Ink ink
    property real content_height: 0
    property real content_width: width
    // The content's place relative to the list: 0 at the top, negative when
    // scrolled down.
    readonly property real scroll: -view.contentY
    readonly property bool overflowing: height < content_height
    readonly property real thumb_height: Math.max(24, height / content_height * height)
    readonly property real thumb_offset: content_height > height
                                         ? -scroll / (content_height - height) * (height - thumb_height) : 0
    readonly property Item viewport: view
    default property alias rows: holder.data

    Item {
        objectName: "scroll_strip"
        visible: list.overflowing
        x: list.width - 4
        width: 4
        height: list.height

        Rectangle {
            objectName: "scroll_thumb"
            y: list.thumb_offset
            width: 4
            height: list.thumb_height
            radius: 2
            color: list.ink.shadow
        }
    }

    Flickable {
        id: view
        objectName: "viewport"
        anchors.fill: parent
        clip: true
        contentWidth: list.content_width
        contentHeight: list.content_height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: holder
            width: list.content_width
            height: list.content_height
        }
    }
}
