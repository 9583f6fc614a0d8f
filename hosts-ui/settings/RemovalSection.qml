// Taking back everything the programs keep, in two steps: "Remove…" asks
// for the confirmation, "Remove everything" confirms, and then the section
// says what the removal did. Only the stage that is set shows.
import QtQuick
import Tarnwick.Ink 1.0
import Tarnwick.Codes 1.0

Column {
    id: section

    required property Ink ink
    property int removal_stage: RemovalStage.NotAsked
    property string removal_caveat: ""
    property string removal_said: ""

    signal removal_asked()
    signal removal_confirmed()

    // The widest of what stays on one line here: the heading and the two
    // buttons. The window is never narrower than what this needs.
    readonly property real widest: Math.ceil(Math.max(heading.implicitWidth, remove_caption.implicitWidth + 20,
                                                      confirm_caption.implicitWidth + 24))

    width: parent ? parent.width : 0
    spacing: 14

    SectionHeading {
        id: heading
        objectName: "removal_heading"
        ink: section.ink
        text: "Remove tarnwick from this Mac"
    }

    Item {
        objectName: "stage_not_asked"
        visible: section.removal_stage === RemovalStage.NotAsked
        width: section.width
        height: 26

        Rectangle {
            objectName: "remove_button"
            width: remove_caption.implicitWidth + 20
            height: 26
            radius: 6
            color: remove_touch.containsMouse ? section.ink.pressed : section.ink.hover

            Text {
                id: remove_caption
                objectName: "remove_caption"
                x: 10
                height: parent.height
                text: "Remove…"
                font.pixelSize: 12
                color: section.ink.danger
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            MouseArea {
                id: remove_touch
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: section.removal_asked()
            }
        }
    }

    Column {
        objectName: "stage_asked"
        visible: section.removal_stage === RemovalStage.Asked
        width: section.width
        spacing: 6

        Text {
            objectName: "removal_warning"
            width: section.width
            text: "The system file goes back to what it was before the first apply, the helper is unregistered, and everything kept is deleted. This cannot be undone."
            font.pixelSize: 11
            color: section.ink.text_soft
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "removal_caveat"
            width: section.width
            text: section.removal_caveat
            font.pixelSize: 11
            color: section.ink.caution_title
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            width: section.width
            height: 28

            Rectangle {
                objectName: "remove_everything_button"
                width: confirm_caption.implicitWidth + 24
                height: 28
                radius: 6
                color: section.ink.danger_tint

                Text {
                    id: confirm_caption
                    objectName: "remove_everything_caption"
                    x: 12
                    height: parent.height
                    text: "Remove everything"
                    font.pixelSize: 12
                    font.weight: 700
                    color: section.ink.danger_strong
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.removal_confirmed()
                }
            }
        }
    }

    Text {
        objectName: "removal_said"
        visible: section.removal_stage === RemovalStage.Said
        width: section.width
        text: section.removal_said
        font.family: "Menlo"
        font.pixelSize: 11
        color: section.ink.text_soft
        // Word boundaries first; a path longer than the column breaks
        // inside rather than running past the window's edge.
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
