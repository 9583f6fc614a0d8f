/*
 * Gives each choice a name for debugging; a value outside the enumerators falls past the switch
 * and reads "Panel".
 */
#include "hosts_tray/shell.hpp"

namespace hosts_tray::shell {

std::string_view debug(Chosen chosen) {
  switch (chosen) {
    case Chosen::Panel:
      return "Panel";
    case Chosen::Editor:
      return "Editor";
    case Chosen::Settings:
      return "Settings";
    case Chosen::Quit:
      return "Quit";
  }
  return "Panel";
}

}  // namespace hosts_tray::shell
