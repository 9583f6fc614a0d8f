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

    // What everything now shown needs at the present width: the taller
    // column and the padding above and below.
    readonly property real content_height: Math.max(left.implicitHeight, right.implicitHeight) + 32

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
    // whole with the fonts at hand: 560, or wider where the texts need it;
    // the window opens at 660, or at that width when it is wider.
    readonly property real least_width: Math.max(560, 365 + Math.max(places_list.widest, removal_section.widest))

    title: "tarnwick settings"
    color: ink.window_background
    minimumWidth: least_width
    minimumHeight: 320
    width: Math.max(660, least_width)
    height: window_height

    Column {
        id: left
        objectName: "left_column"
        x: 16
        y: 16
        width: 300
        height: settings.height - 32
        spacing: 14

        CacheSection {
            objectName: "cache_section"
            ink: settings.ink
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
        x: 332
        y: 16
        width: 1
        height: settings.height - 32
        color: settings.ink.separator
    }

    Column {
        id: right
        objectName: "right_column"
        x: 349
        y: 16
        width: settings.width - 365
        height: settings.height - 32
        spacing: 14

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
