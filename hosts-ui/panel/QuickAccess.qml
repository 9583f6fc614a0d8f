// The quick-access panel. The shell writes every property and handles every
// signal; nothing here writes one of the panel's own properties.
import QtQuick
import QtQuick.Layouts
import Tarnwick.Ink 1.0
import Tarnwick.Codes 1.0

Window {
    id: panel

    property var rows: []
    property string summary: ""
    property bool pinned: false
    property bool pin_available: true
    property string notice: ""
    property int report_kind: ReportKind.NoReport
    property string report_heading: ""
    property var report_lines: []
    property real window_width: 0
    property real window_min_height: 0

    // This window's own palette; the shell writes its `dark`.
    property Ink ink: Ink {}
    // This window's lengths, from the geometry table; the port hands them over.
    required property var geometry

    signal dragged(real dx, real dy)
    signal pin_clicked()
    signal set_clicked(int row)
    signal entry_clicked(int row)
    signal editor_chosen()
    signal settings_chosen()
    signal quit_chosen()

    title: "tarnwick"
    flags: Qt.Window | Qt.FramelessWindowHint
    color: ink.window_background
    width: window_width
    minimumWidth: window_width
    minimumHeight: least_height
    maximumWidth: geometry.largest
    maximumHeight: geometry.largest

    // A shown report or notice box adds its height to the rows' least
    // height, up to the cap; the report box never takes the list's last row
    // (or its padding, with no rows), and past that its text scrolls.
    readonly property real list_floor: Math.min(geometry.row * list.count, geometry.row) + geometry.list_padding
    readonly property real notice_height: pin_available ? 0 : geometry.notice
    readonly property real report_room: geometry.cap - geometry.frame - list_floor - notice_height
    readonly property real report_height: report_slot.item ? Math.min(report_slot.item.implicitHeight, report_room) : 0
    readonly property real least_height: Math.min(geometry.cap, window_min_height + report_height + notice_height)

    // The least height is also the height the panel opens at. A shown panel
    // keeps the height the person gave it while that is not too small.
    onLeast_heightChanged: {
        if (!visible || height < least_height)
            height = least_height
    }

    ColumnLayout {
        objectName: "column"
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "header"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.geometry.bar
            Layout.maximumHeight: panel.geometry.bar
            Layout.preferredHeight: panel.geometry.bar
            color: panel.ink.surface

            MouseArea {
                id: drag_area
                objectName: "drag_area"
                property real press_x: 0
                property real press_y: 0
                anchors.fill: parent
                cursorShape: Qt.OpenHandCursor
                onPressed: mouse => {
                    press_x = mouse.x
                    press_y = mouse.y
                }
                onPositionChanged: mouse => {
                    if (pressed)
                        panel.dragged(mouse.x - press_x, mouse.y - press_y)
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 4
                spacing: 0

                Text {
                    objectName: "summary"
                    Layout.preferredHeight: panel.geometry.bar
                    text: panel.summary
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: panel.ink.text_secondary
                    verticalAlignment: Text.AlignVCenter
                }

                Item { Layout.fillWidth: true }

                MouseArea {
                    objectName: "pin_area"
                    Layout.preferredWidth: 82
                    Layout.minimumWidth: 82
                    Layout.maximumWidth: 82
                    Layout.preferredHeight: panel.geometry.bar
                    enabled: panel.pin_available
                    onClicked: panel.pin_clicked()

                    Rectangle {
                        objectName: "pin_button"
                        x: 4
                        y: 7
                        width: 78
                        height: 20
                        radius: 5
                        color: panel.pinned ? panel.ink.accent : panel.ink.fill_light
                        opacity: panel.pin_available ? 1.0 : 0.4

                        Text {
                            objectName: "pin_label"
                            width: 78
                            height: 20
                            text: "Keep open"
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: panel.pinned ? panel.ink.white : panel.ink.text_secondary
                        }
                    }
                }
            }
        }

        Loader {
            id: report_slot
            objectName: "report_slot"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.report_height
            Layout.maximumHeight: panel.report_height
            Layout.preferredHeight: panel.report_height
            active: panel.report_kind > ReportKind.NoReport
            visible: active
            sourceComponent: ReportBox {
                width: panel.width
                ink: panel.ink
                kind: panel.report_kind
                heading: panel.report_heading
                lines: panel.report_lines
            }
        }

        Loader {
            objectName: "notice_slot"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.notice_height
            Layout.maximumHeight: panel.notice_height
            Layout.preferredHeight: panel.notice_height
            active: !panel.pin_available
            visible: active
            sourceComponent: NoticeBox {
                ink: panel.ink
                geometry: panel.geometry
                notice: panel.notice
            }
        }

        Rectangle {
            objectName: "separator_top"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.geometry.line
            Layout.maximumHeight: panel.geometry.line
            Layout.preferredHeight: panel.geometry.line
            color: panel.ink.separator
        }

        ListView {
            id: list
            objectName: "list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            Layout.maximumHeight: panel.geometry.largest
            Layout.preferredHeight: panel.geometry.row * count + panel.geometry.list_padding
            clip: true
            model: panel.rows
            header: Item { height: panel.geometry.list_top }
            footer: Item { height: panel.geometry.list_bottom }
            delegate: ListRow {
                ink: panel.ink
                geometry: panel.geometry
                width: ListView.view.width
                onChosen: (kind, index) => kind === RowKind.Set ? panel.set_clicked(index) : panel.entry_clicked(index)
            }
        }

        Rectangle {
            objectName: "separator_bottom"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.geometry.line
            Layout.maximumHeight: panel.geometry.line
            Layout.preferredHeight: panel.geometry.line
            color: panel.ink.separator
        }

        Rectangle {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.minimumHeight: panel.geometry.bar
            Layout.maximumHeight: panel.geometry.bar
            Layout.preferredHeight: panel.geometry.bar
            color: panel.ink.surface

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 0

                FooterButton {
                    objectName: "editor_button"
                    ink: panel.ink
                    Layout.preferredWidth: 60
                    label: "Editor"
                    alignment: Text.AlignLeft
                    onClicked: panel.editor_chosen()
                }
                Item { Layout.fillWidth: true }
                FooterButton {
                    objectName: "settings_button"
                    ink: panel.ink
                    Layout.preferredWidth: 70
                    label: "Settings"
                    alignment: Text.AlignHCenter
                    onClicked: panel.settings_chosen()
                }
                Item { Layout.fillWidth: true }
                FooterButton {
                    objectName: "quit_button"
                    ink: panel.ink
                    Layout.preferredWidth: 50
                    label: "Quit"
                    alignment: Text.AlignRight
                    onClicked: panel.quit_chosen()
                }
            }
        }
    }
}
