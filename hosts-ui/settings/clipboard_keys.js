// The clipboard keys and menu actions of both windows' text fields, written
// once: Command or Control with a letter, recognised by the key's code,
// since under X11 Control with a letter carries a control character as its
// text. A press with Shift or Option held as well is left to the field, as
// its letter would differ.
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

// What each action is called in a field's menu.
function caption(wanted) {
    const captions = { "cut": "Cut", "copy": "Copy", "paste": "Paste", "select_all": "Select all" }
    return captions[wanted] || ""
}

// Does the action on the input. Copy and cut act on the selection alone:
// with nothing selected they change nothing and leave the clipboard as it
// was (the input's own cut would delete the character after the cursor).
function act(input, wanted) {
    if (wanted === "copy") {
        if (input.selectedText !== "")
            input.copy()
    } else if (wanted === "cut") {
        if (input.selectedText !== "" && !input.readOnly)
            input.cut()
    } else if (wanted === "paste") {
        if (!input.readOnly)
            input.paste()
    } else if (wanted === "select_all") {
        input.selectAll()
    }
}

// The key handler of a field's input: a clipboard key that the field
// offers is done and consumed; every other key goes on to the input.
function handle(event, input, offered) {
    const wanted = action(event.key, event.modifiers, offered)
    if (wanted !== "")
        act(input, wanted)
    event.accepted = wanted !== ""
}
