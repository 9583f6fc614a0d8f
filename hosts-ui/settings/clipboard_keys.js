// The clipboard keys of the windows' text fields: Command or Control with a
// letter, recognised by the key's code, since under X11 Control with a
// letter carries a control character as its text. A press with Shift or
// Option held as well is left to the field, as its letter would differ.
.pragma library

// "copy", "cut", "paste", "select_all" or "" for a key press, among the
// actions the field offers.
function action(key, modifiers, offered) {
    const command = Qt.ControlModifier | Qt.MetaModifier
    const changing = Qt.ShiftModifier | Qt.AltModifier
    if ((modifiers & command) === 0 || (modifiers & changing) !== 0)
        return ""
    const by_key = {}
    by_key[Qt.Key_C] = "copy"
    by_key[Qt.Key_X] = "cut"
    by_key[Qt.Key_V] = "paste"
    by_key[Qt.Key_A] = "select_all"
    const wanted = by_key[key]
    return wanted !== undefined && offered.indexOf(wanted) >= 0 ? wanted : ""
}
