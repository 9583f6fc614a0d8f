#pragma once
// The road of one press: the helper's registration first, then the wanted
// sets through the helper client, the new states into the sets file, the
// panel refilled, and the report the calling window shows.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "hosts_ui/panel.hpp"
#include "hosts_ui/report.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/helper_transport.hpp"
#include "tarnwick/registration.hpp"

namespace tarnwick {

inline constexpr std::string_view registration_failed_text =
    "macOS would not register the helper. Nothing has been written, and nothing will be until it does.";
inline constexpr std::string_view no_helper_here_text = "There is no helper to ask here.";

// The record every press receives.
struct Around {
  ConfigurationCell configuration;
  std::optional<PanelHandle> panel;
  std::shared_ptr<Client> switching;  // none where nothing may reach the helper
  std::shared_ptr<bool> explained = std::make_shared<bool>(false);
  Registration registration = Registration::of_the_system();

  // A whole set (`is_entry` false, `line` unused) or one line of it.
  hosts_ui::report::Report press(std::size_t set, bool is_entry, std::size_t line) const;
  // Refills the panel from the configuration, whose sets become the sets in force.
  void show_what_is_owned() const;
};

// Fills the panel when the handle gives it. A refill that raises the least
// height of a shown panel makes the window grow by itself; that size is the
// shell's, never the person's, so it is taken as the size last applied.
void refill(const PanelHandle& handle, const hosts_ui::panel::Panel& panel);
// The same with the panel of the sets being edited, made again only where
// they changed since the last such refill.
void refill(const PanelHandle& handle, std::span<const hosts_config::ConfiguredSet> sets);

// The panel window's size in logical points.
Size logical_size(const hosts_ui::window::PlatformWindow& window);

}  // namespace tarnwick
