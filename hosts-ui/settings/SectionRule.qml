// The thin line between two sections of a column.
import QtQuick
import Tarnwick.Ink 1.0

Rectangle {
    required property Ink ink

    width: parent ? parent.width : 0
    height: 1
    color: ink.separator
}
