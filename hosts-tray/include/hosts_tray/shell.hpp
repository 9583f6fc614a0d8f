#pragma once
// What the status item needs of the panel window, what its menu chose, and
// the shell that installs the status item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "hosts_tray/placement.hpp"

namespace hosts_tray::shell {

class Panel {
 public:
  virtual ~Panel() = default;
  // Shows the panel with its top-left corner at the rectangle's x and y.
  virtual void show_at(const placement::Rect& place) = 0;
  virtual void hide() = 0;
  virtual bool is_visible() const = 0;
  virtual void set_above_others(bool above) = 0;
  // The width and height the panel will take, in logical points.
  virtual placement::Size size() const = 0;
  // Whether the person keeps the panel open; an open panel that is not kept
  // goes away when the menu opens, as it would on losing the keyboard.
  virtual bool kept_open() const { return false; }
};

enum class Chosen : std::uint8_t { Panel = 0, Editor = 1, Settings = 2, Quit = 3 };

std::string_view debug(Chosen chosen);

using OnChosen = std::function<void(Chosen)>;

class Shell {
 public:
  virtual ~Shell() = default;
  // Installs the status item; the shell keeps the panel and the handler for
  // the rest of the process.
  virtual void run(bool nothing_in_force, std::unique_ptr<Panel> panel, OnChosen on_chosen) = 0;
};

}  // namespace hosts_tray::shell
