#pragma once
// The handlers of the panel's seven callbacks.

#include <functional>

#include "hosts_ui/panel_window.hpp"
#include "tarnwick/press.hpp"

namespace tarnwick {

// Where the panel's footer choices lead.
struct Choices {
  std::function<void()> settings;
  std::function<void()> editor;
  std::function<void()> quit;  // ends the process at once
};

// "Keep open": flips the pinned flag, shows it on the panel and floats the
// panel while it is pinned.
void wire_pin(hosts_ui::window::PanelWindow& window, const PanelHandle& panel);

// The other six: the two presses, the footer's three choices and the drag.
void wire_the_rest(hosts_ui::window::PanelWindow& window, const PanelHandle& panel, const Around& around,
                   Choices choices);

// A click on the panel's row at `row`: looked up in a fresh model of the
// configuration's sets, so a row the panel still shows but the sets no
// longer have presses nothing.
void press_handler(const PanelHandle& panel, const Around& around, int row, bool is_entry);

}  // namespace tarnwick
