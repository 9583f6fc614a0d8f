#include "hosts_tray/status_item.hpp"

namespace hosts_tray::status_item {

void Clicks::clicked(Button button) {
  if (button == Button::Right) {
    // Taken away first: a panel that hid while the menu opened would take
    // the menu with it.
    if (panel_->is_visible() && !panel_->kept_open()) panel_->hide();
    desktop_.open_menu(menu::build(false, {}));
    return;
  }
  if (panel_->is_visible()) {
    panel_->hide();
    return;
  }
  bring_up();
}

void Clicks::bring_up() {
  if (panel_->is_visible()) return;
  const std::vector<placement::Screen> screens = desktop_.screens();
  const std::optional<placement::Rect> icon = desktop_.icon();
  panel_->show_at(placement::under_the_icon(icon ? icon : desktop_.pointer(), panel_->size(), screens));
}

void Clicks::chose(const menu::Item& item) {
  if (const auto chosen = menu::choice(item)) on_chosen_(*chosen);
}

}  // namespace hosts_tray::status_item
