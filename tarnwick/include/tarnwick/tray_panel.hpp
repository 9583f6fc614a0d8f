#pragma once
// The quick-access panel as the status item drives it: shown under the
// icon, frameless yet a real window, floating, sized by what the person last
// gave it, and brought forward.

#include <functional>
#include <memory>

#include "hosts_tray/shell.hpp"
#include "hosts_ui/geometry.hpp"
#include "tarnwick/cells.hpp"

namespace tarnwick {

// The panel's least width, in logical points.
inline constexpr float least_width = hosts_ui::geometry::table.panel.width;

// Runs a piece of work once the event loop comes round again.
using Later = std::function<void(std::function<void()>)>;

class TrayPanel : public hosts_tray::shell::Panel {
 public:
  TrayPanel(std::shared_ptr<hosts_ui::window::PanelWindow> quick_access, std::shared_ptr<NativeWindow> native,
            PanelCells cells, Later later)
      : quick_access_(std::move(quick_access)),
        native_(std::move(native)),
        cells_(std::move(cells)),
        later_(std::move(later)) {}

  void show_at(const hosts_tray::placement::Rect& place) override;
  void hide() override;
  bool is_visible() const override;
  void set_above_others(bool above) override;
  Size size() const override;
  bool kept_open() const override { return *cells_.pinned; }

 private:
  std::shared_ptr<hosts_ui::window::PanelWindow> quick_access_;
  std::shared_ptr<NativeWindow> native_;
  PanelCells cells_;
  Later later_;
};

// The size the panel takes: the remembered size, but never under the least
// width or the panel's least height.
Size panel_size(const hosts_ui::window::PanelWindow& window, const std::optional<Size>& remembered);

}  // namespace tarnwick
