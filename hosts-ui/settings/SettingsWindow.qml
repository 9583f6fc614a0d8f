// The settings window. The shell writes every property and handles every
// signal; nothing here writes one of the window's own properties, and the
// switches move only when the shell sets what they show.
import QtQuick
import Tarnwick.Ink 1.0
import Tarnwick.Codes 1.0

Window {
    id: settings

    property bool reset_system: false
    property bool reset_browsers: false
    property string dropped: ""
    property bool launch_on: false
    property bool launch_available: true
    property string launch_because: ""
    property bool updates_on: false
    property string updates_said: ""
    property bool updates_offered: false
    property string version_said: ""
    property bool command_line_offered: true
    property string command_line_said: ""
    property var places: []
    property int removal_stage: RemovalStage.NotAsked
    property string removal_caveat: ""
    property string removal_said: ""
    property real window_height: 0

    // This window's own palette; the shell writes its `dark`.
    property Ink ink: Ink {}
    // This window's lengths, from the geometry table; the port hands them over.
    required property var geometry

    // What everything now shown needs at the present width: the taller
    // column and the padding above and below.
    readonly property real content_height: Math.max(left.implicitHeight, right.implicitHeight) + 2 * geometry.padding

    signal check_now()
    signal install_now()
    signal flush_now()
    signal install_command_line()
    signal launch_toggled(bool wanted)
    signal updates_toggled(bool wanted)
    signal reset_system_toggled(bool wanted)
    signal reset_browsers_toggled(bool wanted)
    signal removal_asked()
    signal removal_confirmed()

    // The least width at which every one-line text of the right column is
    // whole with the fonts at hand: the table's, or wider where the texts
    // need it; the window opens at its width, or at that one when wider.
    readonly property real least_width: Math.max(geometry.least_width, geometry.right_column_x + geometry.padding
                                                 + Math.max(places_list.widest, removal_section.widest))

    title: "tarnwick settings"
    color: ink.window_background
    minimumWidth: least_width
    minimumHeight: geometry.least_height
    width: Math.max(geometry.width, least_width)
    height: window_height

    Column {
        id: left
        objectName: "left_column"
        x: settings.geometry.padding
        y: settings.geometry.padding
        width: settings.geometry.left_column
        height: settings.height - 2 * settings.geometry.padding
        spacing: settings.geometry.section_gap

        CacheSection {
            objectName: "cache_section"
            ink: settings.ink
            geometry: settings.geometry
            reset_system: settings.reset_system
            reset_browsers: settings.reset_browsers
            dropped: settings.dropped
            onReset_system_toggled: wanted => settings.reset_system_toggled(wanted)
            onReset_browsers_toggled: wanted => settings.reset_browsers_toggled(wanted)
            onFlush_now: settings.flush_now()
        }

        SectionRule {
            objectName: "rule_above_launch"
            ink: settings.ink
        }

        LaunchRow {
            objectName: "launch_row"
            ink: settings.ink
            geometry: settings.geometry
            launch_on: settings.launch_on
            launch_available: settings.launch_available
            launch_because: settings.launch_because
            onLaunch_toggled: wanted => settings.launch_toggled(wanted)
        }

        SectionRule {
            objectName: "rule_above_updates"
            ink: settings.ink
        }

        UpdatesSection {
            objectName: "updates_section"
            ink: settings.ink
            geometry: settings.geometry
            updates_on: settings.updates_on
            version_said: settings.version_said
            updates_said: settings.updates_said
            updates_offered: settings.updates_offered
            onUpdates_toggled: wanted => settings.updates_toggled(wanted)
            onCheck_now: settings.check_now()
            onInstall_now: settings.install_now()
        }

        CommandLineSection {
            objectName: "command_line_section"
            visible: settings.command_line_offered
            ink: settings.ink
            command_line_said: settings.command_line_said
            onInstall_command_line: settings.install_command_line()
        }
    }

    Rectangle {
        objectName: "column_separator"
        x: settings.geometry.separator_x
        y: settings.geometry.padding
        width: settings.geometry.rule
        height: settings.height - 2 * settings.geometry.padding
        color: settings.ink.separator
    }

    Column {
        id: right
        objectName: "right_column"
        x: settings.geometry.right_column_x
        y: settings.geometry.padding
        width: settings.width - settings.geometry.right_column_x - settings.geometry.padding
        height: settings.height - 2 * settings.geometry.padding
        spacing: settings.geometry.section_gap

        PlacesList {
            id: places_list
            objectName: "places_list"
            ink: settings.ink
            places: settings.places
        }

        SectionRule {
            objectName: "rule_above_removal"
            ink: settings.ink
        }

        RemovalSection {
            id: removal_section
            objectName: "removal_section"
            ink: settings.ink
            removal_stage: settings.removal_stage
            removal_caveat: settings.removal_caveat
            removal_said: settings.removal_said
            onRemoval_asked: settings.removal_asked()
            onRemoval_confirmed: settings.removal_confirmed()
        }
    }
}
