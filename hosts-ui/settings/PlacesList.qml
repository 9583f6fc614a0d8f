// Where the programs keep their files: for each place a line saying what
// lies there and the path under it.
import QtQuick
import Tarnwick.Ink 1.0

Column {
    id: list

    required property Ink ink
    property var places: []

    // The widest of the heading, the descriptions and the paths, each on its
    // one line: the window is never narrower than what this needs.
    readonly property real widest: {
        let widest = heading.implicitWidth
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.widest)
        }
        return Math.ceil(widest)
    }

    width: parent ? parent.width : 0
    spacing: 14

    SectionHeading {
        id: heading
        objectName: "places_heading"
        ink: list.ink
        text: "Where the product keeps things"
    }

    Repeater {
        id: rows
        objectName: "places"
        model: list.places

        Column {
            required property int index
            required property var modelData

            objectName: "place_" + index
            width: list.width
            spacing: 0
            readonly property real widest: Math.max(what.implicitWidth, path.input.implicitWidth)

            Text {
                id: what
                objectName: "place_what"
                width: list.width
                text: modelData.what
                font.pixelSize: 11
                color: list.ink.text_soft
                wrapMode: Text.NoWrap
                elide: Text.ElideNone
                verticalAlignment: Text.AlignTop
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            PathField {
                id: path
                objectName: "place_path"
                width: list.width
                ink: list.ink
                text: modelData.path
            }
        }
    }
}
