#include "tarnwick_qt/app.hpp"

#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "hosts_base/stop.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_transport_macos/channel.hpp"
#include "hosts_tray_qt/tray_shell.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "tarnwick/modes.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick_qt/appearance.hpp"
#include "tarnwick_qt/native_window.hpp"

namespace tarnwick {
namespace {

// The helper client's transport over the one connection of the run.
class OverChannel final : public hosts_client::Ask {
 public:
  explicit OverChannel(hosts_transport_macos::channel::NamedCaller caller) : caller_(std::move(caller)) {}
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) override {
    return caller_.ask(request);
  }

 private:
  hosts_transport_macos::channel::NamedCaller caller_;
};

// Ends the process where it stands: no teardown of the toolkit inside the
// callback that asked, no journal line and no file written on the way out.
[[noreturn]] void end_at_once() {
  std::fflush(nullptr);
  std::_Exit(0);
}

QQuickWindow* quick_window_of(hosts_ui::window::PanelWindow& panel) {
  auto* platform = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&panel.window());
  return platform ? platform->quick_window() : nullptr;
}

NativeHandle handle_of(QWindow* window) {
  if (!window || !window->handle()) return std::nullopt;
  return static_cast<std::uintptr_t>(window->winId());
}

void not_built_yet(std::string_view what) {
  std::fputs(fmt::format("{} is not built yet\n", what).c_str(), stderr);
}

// Focus changes of any window of the application, as taking and losing the
// keyboard; size changes of the panel's window.
void observe(QQuickWindow* panel, Observers observers, hosts_tray_qt::TrayShell&) {
  auto watch = new tarnwick_qt::AppearanceWatch(observers.appearance);
  watch->setParent(qApp);
  auto previous = std::make_shared<QPointer<QWindow>>();
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [observers, previous](QWindow* now) {
    QWindow* before = previous->data();
    *previous = now;
    if (before && before != now) observers.lost_focus(handle_of(before));
    if (now) observers.took_focus(handle_of(now));
  });
  if (!panel) return;
  const auto resized = [observers, window = QPointer<QQuickWindow>(panel)] {
    if (window) observers.resized(handle_of(window));
  };
  QObject::connect(panel, &QWindow::widthChanged, panel, resized);
  QObject::connect(panel, &QWindow::heightChanged, panel, resized);
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments = Arguments::of(argc, argv);
  if (run_mode(arguments, Registration::of_the_system(), std::cout, std::cerr)) return 0;

  QApplication application(argc, argv);
  // Closing a window never ends the run; only quitting does.
  QApplication::setQuitOnLastWindowClosed(false);
  hosts_tray_qt::TrayShell tray;

  Platform platform;
  platform.make_panel = [] { return hosts_ui_qt::make_panel(); };
  platform.native_of = [](hosts_ui::window::PanelWindow& panel) -> std::shared_ptr<NativeWindow> {
    return std::make_shared<tarnwick_qt::QtNativeWindow>(quick_window_of(panel));
  };
  platform.later = [](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); };
  platform.system_is_dark = [] { return tarnwick_qt::system_is_dark(); };
  platform.connect = []() -> std::shared_ptr<hosts_client::Ask> {
    return std::make_shared<OverChannel>(
        hosts_transport_macos::channel::NamedCaller::connect(hosts_identity_macos::identity::helper_label));
  };
  platform.executable = [] { return running_executable(); };
  platform.registration = Registration::of_the_system();
  // A desktop without a Dock has no policy to set: the panel is a tool
  // window, which no taskbar lists.
  platform.become_an_accessory = [] {};
  platform.quit = [] { end_at_once(); };
  platform.open_editor = [] { not_built_yet("Editor"); };
  platform.open_settings = [] { not_built_yet("Settings"); };
  platform.ask_about_updates = [](std::shared_ptr<UpdatesSlot>) { not_built_yet("the update check"); };

  Started started = prepare(arguments, platform);
  if (arguments.has("--preview")) {
    not_built_yet("--preview");
    return 0;
  }
  QQuickWindow* panel = quick_window_of(*started.panel);
  platform.observe = [panel, &tray](Observers observers) { observe(panel, std::move(observers), tray); };
  platform.install_status_item = [&tray](bool nothing_in_force,
                                         std::unique_ptr<hosts_tray::shell::Panel> shown,
                                         hosts_tray::shell::OnChosen on_chosen) {
    tray.run(nothing_in_force, std::move(shown), std::move(on_chosen));
  };
  go_live(started, platform);
  if (QApplication::exec() != 0) hosts_base::stop("run");
  return 0;
}

}  // namespace tarnwick
