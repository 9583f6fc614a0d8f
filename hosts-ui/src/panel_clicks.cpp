/*
 * Moves the gate's end forward after a served click, leaving room for a double click when
 * something moved.
 */
#include "hosts_ui/panel_clicks.hpp"

#include <algorithm>

namespace hosts_ui::panel {

void ClickGate::served(std::uint64_t time, std::uint64_t took, bool moved,
                       std::uint64_t double_click_interval) {
  const std::uint64_t until = time + took + (moved ? double_click_interval : 0);
  // An earlier end does not replace a later one.
  until_ = std::max(until_.value_or(0), until);
}

}  // namespace hosts_ui::panel
