#include "tarnwick/tray_panel.hpp"

#include <algorithm>

#include "hosts_base/stop.hpp"

namespace tarnwick {
namespace {

// Frameless, sized and placed: the steps a show takes, and takes again once
// the native window exists.
void shape_and_place(hosts_ui::window::PanelWindow& window, NativeWindow& native, const PanelCells& cells,
                     float x, float y) {
  native.looks_frameless_but_is_a_window(least_width, window.least_height());
  const Size size = panel_size(window, *cells.remembered_size);
  *cells.applied_size = size;
  window.window().set_size(size.width, size.height);
  native.place(x, y);
}

}  // namespace

Size panel_size(const hosts_ui::window::PanelWindow& window, const std::optional<Size>& remembered) {
  const float least_height = window.least_height();
  if (!remembered) return {least_width, least_height};
  return {std::max(remembered->width, least_width), std::max(remembered->height, least_height)};
}

void TrayPanel::show_at(const hosts_tray::placement::Rect& place) {
  // The first show makes the native window; what was set before it may not
  // hold once the window manager has mapped it, so the shaping is repeated.
  const bool first = !native_->exists();
  if (!quick_access_->show()) hosts_base::stop("show the panel");
  shape_and_place(*quick_access_, *native_, cells_, place.x, place.y);
  native_->above_others(true);
  *cells_.just_shown = true;
  native_->bring_forward();
  if (!first) return;
  later_([window = std::weak_ptr(quick_access_), native = std::weak_ptr(native_), cells = cells_, x = place.x,
          y = place.y] {
    const auto panel = window.lock();
    const auto steps = native.lock();
    if (!panel || !steps) return;
    shape_and_place(*panel, *steps, cells, x, y);
    steps->bring_forward();
  });
}

void TrayPanel::hide() {
  if (!quick_access_->hide()) hosts_base::stop("hide the panel");
}

bool TrayPanel::is_visible() const {
  return native_->is_visible();
}

void TrayPanel::set_above_others(bool above) {
  native_->above_others(above);
}

Size TrayPanel::size() const {
  return panel_size(*quick_access_, *cells_.remembered_size);
}

}  // namespace tarnwick
