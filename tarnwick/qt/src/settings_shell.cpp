/*
 * Assembles what the settings window needs, starting from inert parts for a preview and from the
 * system's own otherwise. Darkness, leaving and the executable are copied from platform, so the
 * caller must have set them already.
 */
#include "tarnwick_qt/settings_shell.hpp"

#include "hosts_ui_qt/quick_platform_window.hpp"
#include "hosts_ui_qt/settings.hpp"
#include "hosts_update/fetch.hpp"
#include "tarnwick_qt/native_window.hpp"
#include "tarnwick_qt/updates_poster.hpp"

namespace tarnwick_qt {

tarnwick::SettingsSystem settings_system(const tarnwick::Platform& platform, bool preview) {
  tarnwick::SettingsSystem system =
      preview ? tarnwick::SettingsSystem::acting_on_nothing() : tarnwick::SettingsSystem::of_the_system();
  system.make = [] { return hosts_ui_qt::make_settings(); };
  system.system_is_dark = platform.system_is_dark;
  system.bring_forward = [](hosts_ui::window::SettingsWindow& window) {
    auto* quick = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&window.window());
    // The wrapper lives just for this call; with a null window bring_forward() returns without
    // effect.
    QtNativeWindow(quick ? quick->quick_window() : nullptr).bring_forward();
  };
  system.leave = platform.quit;
  // Before the first update thread starts.
  hosts_update::fetch::prepare();
  system.updating = preview ? tarnwick::Updating::acting_on_nothing(ui_loop_poster())
                            : tarnwick::Updating::of_the_system(ui_loop_poster());
  // Comes after updating is assigned as a whole, which would overwrite it. A preview keeps the
  // registration it got from acting_on_nothing.
  if (!preview) system.updating.registration = platform.registration;
  system.updating.executable = platform.executable;
  return system;
}

}  // namespace tarnwick_qt
