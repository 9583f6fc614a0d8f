// The editor of the person's sets. The shell writes every property it owns
// and handles every signal; the drag state is kept by the window's port,
// which answers the grips' reports.
import QtQuick
import Tarnwick.Ink 1.0
import "../panel"

Window {
    id: root

    // Written by the shell.
    property var sets: []
    property var entries: []
    property var conflicts: []
    property int chosen: -1
    property string chosen_name: ""
    property string refusal: ""
    property string undo_note: ""
    property string news: ""
    property bool news_is_trouble: false

    // The drag under way, written by the port.
    property bool dragging: false
    property bool dragging_set: false
    property int drag_from: -1
    property int drag_to: -1
    property bool drop_on_set: false
    property string ghost_label: ""
    property real ghost_x: 0
    property real ghost_y: 0
    property real press_y: 0
    // Where the set list lies in the window, written by the set list pane.
    property real sets_top: 0
    property real sets_scroll: 0

    // This window's own palette; the shell writes its `dark`.
    property Ink ink: Ink {}
    // This window's lengths, from the geometry table; the port hands them over.
    required property var geometry

    signal set_chosen(int set_id)
    signal set_added()
    signal set_removed(int set_id)
    signal set_reordered(int from, int to)
    signal entry_reordered(int from, int to)
    signal entry_moved_to_set(int entry, int set_id)
    signal undo_removal()
    signal entry_added()
    signal entry_toggled(int entry)
    signal entry_removed(int entry)
    signal entry_edited(int entry, string text)
    signal name_edited(string text)
    signal editing_finished()

    // The grips' reports, for the port.
    signal drag_begun(int index, bool is_set, real x, real y)
    signal drag_went(real x, real y)
    signal drag_stopped()
    // The shell's name for the Name field, sent also when it is unchanged.
    signal chosen_name_sent(string text)

    function begin_drag(index, is_set, x, y) {
        drag_begun(index, is_set, x, y)
    }
    function update_drag(x, y) {
        drag_went(x, y)
    }
    function end_drag() {
        drag_stopped()
    }

    title: "tarnwick sets"
    color: ink.window_background
    minimumWidth: geometry.least_width
    minimumHeight: geometry.least_height
    width: geometry.width
    height: geometry.height

    Loader {
        objectName: "load_error_slot"
        anchors.fill: parent
        active: root.refusal !== ""
        sourceComponent: Item {
            objectName: "load_error"

            Column {
                x: 24
                width: parent.width - 48
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    objectName: "load_error_title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Your sets could not be read, and nothing has been changed."
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: 700
                    color: root.ink.text
                }
                Text {
                    objectName: "load_error_reason"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.refusal
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    color: root.ink.text_soft
                }
                Text {
                    objectName: "load_error_advice"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "The file is on disk exactly as it was. It can be repaired in a text editor."
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: root.ink.text_secondary
                }
            }
        }
    }

    Loader {
        objectName: "body_slot"
        anchors.fill: parent
        active: root.refusal === ""
        sourceComponent: Item {
            objectName: "body"

            SetListPane {
                ink: root.ink
                geometry: root.geometry
                editor: root
                height: parent.height
            }

            Item {
                objectName: "right_column"
                x: root.geometry.set_pane
                width: parent.width - root.geometry.set_pane
                height: parent.height

                Text {
                    objectName: "hint"
                    visible: root.chosen === -1
                    x: 14
                    y: 14
                    width: parent.width - 28
                    height: parent.height - 28
                    text: "Choose a set on the left, or make one."
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: root.ink.text_secondary
                }

                Loader {
                    objectName: "chosen_slot"
                    x: 14
                    y: 14
                    width: parent.width - 28
                    height: parent.height - 28
                    active: root.chosen !== -1
                    sourceComponent: ChosenSetPane {
                        ink: root.ink
                        geometry: root.geometry
                        editor: root
                    }
                }
            }
        }
    }

    Loader {
        objectName: "ghost_slot"
        active: root.dragging
        x: root.ghost_x + 10
        y: root.ghost_y + 8
        sourceComponent: Item {
            objectName: "ghost"
            width: 200
            height: 24
            opacity: 0.95
            layer.enabled: true

            SoftShadow {
                anchors.fill: parent
                radius: 6
                blur: 6
                color: root.ink.shadow
            }

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: root.ink.surface
                border.width: 1
                border.color: root.ink.accent
            }

            Text {
                objectName: "ghost_label"
                x: 8
                width: 184
                anchors.verticalCenter: parent.verticalCenter
                text: root.ghost_label === "" ? "Empty line" : root.ghost_label
                textFormat: Text.PlainText
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideRight
                color: root.ink.text
            }
        }
    }
}
