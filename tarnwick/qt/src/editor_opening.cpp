/*
 * Lets an opener be handed out before the editor can be opened: opener() shares the slot that
 * reach() fills later, and until then calling it does nothing.
 */
#include "tarnwick_qt/editor_opening.hpp"

#include "hosts_ui_qt/editor.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick_qt/appearance.hpp"

namespace tarnwick_qt {

std::function<void()> EditorOpening::opener() const {
  return [open = open_] {
    if (*open) (*open)();
  };
}

void EditorOpening::reach(const tarnwick::Started& started) const {
  *open_ = [slot = started.editor, around = started.around] {
    tarnwick::open_editor(slot, around,
                          tarnwick::EditorPlatform{hosts_ui_qt::make_editor, tarnwick::system_is_dark});
  };
}

}  // namespace tarnwick_qt
