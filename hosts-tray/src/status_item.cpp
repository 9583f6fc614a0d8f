#include "hosts_tray/status_item.hpp"

namespace hosts_tray::status_item {

void Clicks::clicked(Button button) {
  if (button == Button::Right) {
    desktop_.open_menu(menu::build(false, {}));
    return;
  }
  if (panel_->is_visible()) {
    panel_->hide();
    return;
  }
  const std::vector<placement::Screen> screens = desktop_.screens();
  panel_->show_at(placement::under_the_icon(desktop_.icon(), panel_->size(), screens));
}

void Clicks::chose(const menu::Item& item) {
  if (const auto chosen = menu::choice(item)) on_chosen_(*chosen);
}

}  // namespace hosts_tray::status_item
