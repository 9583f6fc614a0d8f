#include "tarnwick_qt/app.hpp"

#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <iostream>

#include "hosts_base/stop.hpp"
#include "hosts_tray_qt/tray_shell.hpp"
#include "tarnwick/modes.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick_qt/appearance.hpp"
#include "tarnwick_qt/editor_opening.hpp"
#include "tarnwick_qt/platform.hpp"
#include "tarnwick_qt/preview.hpp"
#include "tarnwick_qt/settings_shell.hpp"

namespace tarnwick {
namespace {

NativeHandle handle_of(QWindow* window) {
  if (!window || !window->handle()) return std::nullopt;
  return static_cast<std::uintptr_t>(window->winId());
}

// Focus changes of any window of the application, as taking and losing the
// keyboard; size changes of the panel's window.
void observe(QQuickWindow* panel, Observers observers) {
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

// The normal start, or the preview, and the event loop; every cell and
// window of the run is let go on the way out.
int start_and_run(const Arguments& arguments) {
  hosts_tray_qt::TrayShell tray;
  Platform platform = tarnwick_qt::system_platform();
  const tarnwick_qt::EditorOpening editor;
  platform.open_editor = editor.opener();
  const auto settings = tarnwick_qt::give_settings(platform, arguments.has("--preview"));
  Started started = prepare(arguments, platform);
  editor.reach(started);
  settings->reach(started);
  if (arguments.has("--preview")) return tarnwick_qt::run_preview(arguments, started, platform);
  QQuickWindow* panel = tarnwick_qt::quick_window_of(*started.panel);
  platform.observe = [panel](Observers observers) { observe(panel, std::move(observers)); };
  platform.install_status_item = [&tray](bool nothing_in_force,
                                         std::unique_ptr<hosts_tray::shell::Panel> shown,
                                         hosts_tray::shell::OnChosen on_chosen) {
    tray.run(nothing_in_force, std::move(shown), std::move(on_chosen));
  };
  go_live(started, platform);
  if (QApplication::exec() != 0) hosts_base::stop("run");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can move this program's files.
  (void)running_executable();
  const Arguments arguments = Arguments::of(argc, argv);
  if (run_mode(arguments, Registration::of_the_system(), std::cout, std::cerr)) return 0;

  tarnwick_qt::make_no_code_at_run_time();
  QApplication application(argc, argv);
  // Closing a window never ends the run by itself; only quitting does, or
  // in a preview the close of the last window.
  QApplication::setQuitOnLastWindowClosed(false);
  const int status = start_and_run(arguments);
  // The windows the run let go are deleted later, which is now, while the
  // toolkit still stands.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}

}  // namespace tarnwick
