#pragma once
// What a click on the status item does: a left click takes the panel away
// or drops it under the icon, a right click opens the menu.

#include <memory>
#include <optional>
#include <vector>

#include "hosts_tray/menu.hpp"
#include "hosts_tray/placement.hpp"
#include "hosts_tray/shell.hpp"

namespace hosts_tray::status_item {

enum class Button { Left, Right };

// What the clicks need of the desktop.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Where the icon is; none when the tray does not say.
  virtual std::optional<placement::Rect> icon() const = 0;
  // Where the pointer was at the click, as a rectangle of no size; the panel
  // drops there when the tray does not say where the icon is.
  virtual std::optional<placement::Rect> pointer() const { return std::nullopt; }
  virtual std::vector<placement::Screen> screens() const = 0;
  // Opens the menu; each item that is chosen comes back through `chose`.
  virtual void open_menu(const std::vector<menu::Item>& items) = 0;
};

class Clicks {
 public:
  Clicks(std::unique_ptr<shell::Panel> panel, shell::OnChosen on_chosen, Desktop& desktop)
      : panel_(std::move(panel)), on_chosen_(std::move(on_chosen)), desktop_(desktop) {}

  void clicked(Button button);
  void chose(const menu::Item& item);
  // Drops the panel as a left click would, unless it is already shown.
  void bring_up();

 private:
  std::unique_ptr<shell::Panel> panel_;
  shell::OnChosen on_chosen_;
  Desktop& desktop_;
};

}  // namespace hosts_tray::status_item
