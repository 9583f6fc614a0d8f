// What happens to the name caches after a change, and dropping them now.
import QtQuick
import Tarnwick.Ink 1.0

Column {
    id: section

    required property Ink ink
    required property var geometry
    property bool reset_system: false
    property bool reset_browsers: false
    property string dropped: ""

    signal reset_system_toggled(bool wanted)
    signal reset_browsers_toggled(bool wanted)
    signal flush_now()

    width: parent ? parent.width : 300
    spacing: 14

    SectionHeading {
        objectName: "cache_heading"
        ink: section.ink
        text: "After a change is applied"
    }

    SwitchRow {
        objectName: "system_row"
        ink: section.ink
        geometry: section.geometry
        label: "Drop the system's name cache"
        on: section.reset_system
        onToggled: wanted => section.reset_system_toggled(wanted)
    }

    SwitchRow {
        objectName: "browsers_row"
        ink: section.ink
        geometry: section.geometry
        label: "Drop the browsers' name caches"
        on: section.reset_browsers
        onToggled: wanted => section.reset_browsers_toggled(wanted)
    }

    Item {
        objectName: "drop_row"
        width: section.width
        height: Math.max(drop_text.implicitHeight, 24)

        Text {
            id: drop_text
            objectName: "drop_text"
            width: section.width - 98
            height: parent.height
            text: "Or drop them now, whatever the switches say"
            font.pixelSize: 12
            color: section.ink.text_soft
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        SettingsButton {
            objectName: "drop_button"
            x: section.width - 90
            y: 0
            ink: section.ink
            caption: "Drop now"
            onClicked: section.flush_now()
        }
    }

    Text {
        objectName: "dropped_line"
        width: section.width
        height: 14
        text: section.dropped
        font.pixelSize: 11
        color: section.ink.text_secondary
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: section.dropped
    }
}
