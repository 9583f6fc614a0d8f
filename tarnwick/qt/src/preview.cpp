#include "tarnwick_qt/preview.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "hosts_base/stop.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "tarnwick_qt/placing.hpp"

namespace tarnwick_qt {
namespace {

// Looks, after every hide of a window, whether any window is still shown.
// The look waits for the loop to come round, so that a window hidden and
// shown again in one go does not end the run.
class LastWindow final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWindowType())
      QTimer::singleShot(0, this, [] { quit_when_none_is_shown(); });
    return false;
  }

 private:
  static void quit_when_none_is_shown() {
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible()) return;
    }
    QCoreApplication::exit(0);
  }
};

}  // namespace

tarnwick::PreviewPlatform preview_platform(const tarnwick::Platform& platform) {
  tarnwick::PreviewPlatform preview;
  preview.make_editor = platform.editor.make;
  preview.make_settings = platform.settings.make;
  preview.later = platform.later;
  preview.after = [](std::chrono::milliseconds delay, std::function<void()> work) {
    QTimer::singleShot(delay, qApp, std::move(work));
  };
  // Flushed at once: whoever reads it may be waiting for this very line.
  preview.say = [](const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  };
  preview.system_is_dark = platform.system_is_dark;
  preview.keep_at = [](hosts_ui::window::PlatformWindow& window, tarnwick::LogicalPoint at,
                       std::function<void()> placed) {
    auto* quick = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&window);
    QWindow* shown = quick ? quick->quick_window() : nullptr;
    if (!shown) {
      placed();
      return;
    }
    (new Placing(shown))->keep_at(QPoint(static_cast<int>(at.x), static_cast<int>(at.y)), std::move(placed));
  };
  preview.executable = platform.executable;
  return preview;
}

void end_with_the_last_window() {
  qApp->installEventFilter(new LastWindow(qApp));
}

int run_preview(const tarnwick::Arguments& arguments, tarnwick::Started& started,
                const tarnwick::Platform& platform) {
  end_with_the_last_window();
  const tarnwick::Preview preview = tarnwick::show_preview(arguments, started, preview_platform(platform));
  if (QCoreApplication::exec() != 0) hosts_base::stop("run");
  return 0;
}

}  // namespace tarnwick_qt
