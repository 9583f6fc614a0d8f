#include "tarnwick_qt/app.hpp"

#include <QApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <iostream>
#include <variant>

#include "hosts_base/stop.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_tray_qt/tray_shell.hpp"
#include "tarnwick/journal.hpp"
#include "tarnwick/modes.hpp"
#include "tarnwick/only_one.hpp"
#include "tarnwick/registration.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick_qt/appearance.hpp"
#include "tarnwick_qt/platform.hpp"
#include "tarnwick_qt/preview.hpp"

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

// Another start of the person's asks for the panel: it drops as from the
// status item.
void hear_other_starts(const FirstStart& first, hosts_tray_qt::TrayShell& tray) {
  if (!first.listener) return;
  auto* heard = new QSocketNotifier(first.listener.get(), QSocketNotifier::Read, qApp);
  QObject::connect(heard, &QSocketNotifier::activated, &tray, [&tray, fd = first.listener.get()] {
    if (!tarnwick::asked_for_the_panel(fd)) return;
    note("another start asked for the panel; it is shown instead of a second status item");
    tray.bring_up();
  });
}

// The normal start, or the preview, and the event loop; every cell and
// window of the run is let go on the way out.
int start_and_run(const Arguments& arguments, const Claim& claim) {
  hosts_tray_qt::TrayShell tray([](const std::string& line) { note(line); });
  Platform platform = tarnwick_qt::system_platform(arguments.has("--preview"));
  Started started = prepare(arguments, platform);
  if (arguments.has("--preview")) return tarnwick_qt::run_preview(arguments, started, platform);
  QQuickWindow* panel = tarnwick_qt::quick_window_of(*started.panel);
  // The icon's ink follows the same appearance as the windows.
  tray.dress(platform.system_is_dark());
  platform.observe = [panel, &tray, dark = platform.system_is_dark](Observers observers) {
    observers.appearance = [follow = std::move(observers.appearance), &tray, dark] {
      follow();
      tray.dress(dark());
    };
    observe(panel, std::move(observers));
  };
  platform.install_status_item = [&tray](bool nothing_in_force,
                                         std::unique_ptr<hosts_tray::shell::Panel> shown,
                                         hosts_tray::shell::OnChosen on_chosen) {
    tray.run(nothing_in_force, std::move(shown), std::move(on_chosen));
  };
  go_live(started, platform);
  if (const auto* first = std::get_if<FirstStart>(&claim)) hear_other_starts(*first, tray);
  if (QApplication::exec() != 0) hosts_base::stop("run");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can move this program's files.
  (void)running_executable();
  const Arguments arguments = Arguments::of(argc, argv);
  if (run_mode(arguments, Registration::of_the_system(), std::cout, std::cerr)) return 0;
  // One application per person; a preview stands beside it.
  Claim claim = CannotTell{"a preview"};
  if (!arguments.has("--preview")) {
    claim = claim_the_run(hosts_paths::configuration_file().parent_path());
    if (const auto* other = std::get_if<AnotherRuns>(&claim)) {
      std::cout << another_runs_text(*other) << std::flush;
      return 0;
    }
  }

  tarnwick_qt::make_no_code_at_run_time();
  QApplication application(argc, argv);
  // Closing a window never ends the run by itself; only quitting does, or
  // in a preview the close of the last window.
  QApplication::setQuitOnLastWindowClosed(false);
  const int status = start_and_run(arguments, claim);
  // The windows the run let go are deleted later, which is now, while the
  // toolkit still stands.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}

}  // namespace tarnwick
