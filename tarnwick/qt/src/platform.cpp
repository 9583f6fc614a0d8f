/*
 * Fills a tarnwick::Platform with functions that tie the application to Qt's windows and event
 * loop, the helper's channel and the end of the process. The order of assignment matters, because
 * the editor, the settings and the update question are built from fields set before them.
 */
#include "tarnwick_qt/platform.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_transport_macos/channel.hpp"
#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "tarnwick/helper_transport.hpp"
#include "tarnwick_qt/appearance.hpp"
#include "tarnwick_qt/native_window.hpp"
#include "tarnwick_qt/settings_shell.hpp"

namespace tarnwick_qt {
namespace {

// Ends the process where it stands: no teardown of the toolkit inside the
// callback that asked, no journal line and no file written on the way out.
[[noreturn]] void end_at_once() {
  // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
  // written out first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

// Gives null when the panel's window is of another kind; QtNativeWindow accepts that and reports
// that no window exists.
QQuickWindow* quick_window_of(hosts_ui::window::PanelWindow& panel) {
  auto* platform = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&panel.window());
  return platform ? platform->quick_window() : nullptr;
}

void make_no_code_at_run_time() {
  // Has to run before the first QML engine and the first QQuickWindow are made, as both choices
  // are fixed by then. The interpreter replaces the JavaScript JIT, and the software renderer
  // draws without the GPU.
  qputenv("QV4_FORCE_INTERPRETER", "1");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

tarnwick::Platform system_platform(bool preview) {
  tarnwick::Platform platform;
  platform.make_panel = [] { return hosts_ui_qt::make_panel(); };
  platform.native_of = [](hosts_ui::window::PanelWindow& panel) -> std::shared_ptr<tarnwick::NativeWindow> {
    return std::make_shared<QtNativeWindow>(quick_window_of(panel));
  };
  // A zero timer runs the work on a later turn of the loop, in qApp's thread, not inside the
  // caller.
  platform.later = [](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); };
  platform.system_is_dark = [] { return tarnwick::system_is_dark(); };
  platform.connect = []() -> std::shared_ptr<hosts_client::Ask> {
    return std::make_shared<tarnwick::OverChannel>(
        hosts_transport_macos::channel::NamedCaller::connect(hosts_identity_macos::identity::helper_label));
  };
  platform.executable = [] { return tarnwick::running_executable(); };
  platform.registration = tarnwick::Registration::of_the_system();
  // A desktop without a Dock has no policy to set: the panel is a tool
  // window, which no taskbar lists.
  platform.become_an_accessory = [] {};
  platform.observe = [](tarnwick::Observers) {};
  platform.install_status_item = [](bool, std::unique_ptr<hosts_tray::shell::Panel>,
                                    hosts_tray::shell::OnChosen) {};
  platform.quit = [] { end_at_once(); };
  platform.editor = {[] { return hosts_ui_qt::make_editor(); }, platform.system_is_dark};
  // Copies system_is_dark, quit, registration and executable out of platform; moved above them, it
  // would pick up fields not yet filled.
  platform.settings = settings_system(platform, preview);
  // The capture holds its own copy of updating, so the function does not depend on this local
  // platform after the return.
  platform.ask_about_updates = [updating = platform.settings.updating](
                                   std::shared_ptr<tarnwick::UpdatesSlot> updates) {
    tarnwick::ask_about_updates(std::move(updates), std::nullopt, updating);
  };
  return platform;
}

}  // namespace tarnwick_qt
