#pragma once
// What the window ports share on the toolkit's side: the markup loaded into
// the one engine, which stays while the window does; property writes that
// stop when the markup lacks the property; the palette; the close request;
// the root's signals passed to a relay's slots; and the call of a handler.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <expected>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "hosts_ui/platform_window.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"

class QQuickWindow;

namespace hosts_ui_qt {

// Calls a handler when one is installed, and does nothing otherwise. It calls
// a copy, so that the handler may install another one, or let the window go,
// while it runs. A function object rather than a function: a call of it is
// never a call of whatever else argument-dependent lookup finds by its name.
inline constexpr struct CallHandler {
  template <typename... Params, typename... Args>
  void operator()(const std::function<void(Params...)>& handler, Args&&... args) const {
    if (!handler) return;
    const std::function<void(Params...)> running = handler;
    running(std::forward<Args>(args)...);
  }
} call_handler{};

// Answers the platform's close button with the handler's word: true hides
// the window, false keeps it; without a handler the window hides. It belongs
// to the toolkit window, so it outlives a port dropped by the handler.
class CloseFilter : public QObject {
 public:
  explicit CloseFilter(QObject* parent) : QObject(parent) {}
  std::function<bool()> handler;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class WindowPort {
 public:
  WindowPort(const WindowPort&) = delete;
  WindowPort& operator=(const WindowPort&) = delete;

  // The toolkit window, or null once it is gone.
  QQuickWindow* quick_window() const { return root_.data(); }

 protected:
  // The window of the markup at `url`, not yet shown, laid out by its part
  // of the geometry table; `what` names the window in the messages of a
  // stop ("the panel", "the editor").
  static std::expected<QQuickWindow*, hosts_ui::window::PlatformError> load(const char* url,
                                                                            const QVariantMap& geometry);
  WindowPort(QQuickWindow* root, std::string what);
  // Nothing reaches the close handler any more; the window is hidden and
  // goes once the event loop runs again, as the last handle may go inside
  // the window's own close request.
  ~WindowPort();

  // Stops the process with "write {what}'s {property}" when the markup has
  // no such property or the window is gone.
  void write(const char* property, const QVariant& value) const;
  QVariant read(const char* property) const;
  std::string read_text(const char* property) const;
  void write_dark(bool dark) const;
  bool read_dark() const;
  // Connects the root's signal of each name to the relay's slot of the same
  // name; the error names the first that is missing.
  std::expected<void, hosts_ui::window::PlatformError> relay(QObject& relay,
                                                             std::initializer_list<const char*> names) const;
  void on_close(std::function<bool()> handler);
  std::expected<void, hosts_ui::window::PlatformError> show_window();
  std::expected<void, hosts_ui::window::PlatformError> hide_window();

  QuickPlatformWindow platform_;

 private:
  QObject* ink() const;

  QPointer<QQuickWindow> root_;
  QPointer<CloseFilter> closing_;
  std::string what_;
};

}  // namespace hosts_ui_qt
