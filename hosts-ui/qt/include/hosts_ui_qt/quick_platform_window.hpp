#pragma once
// The platform window behind a toolkit window. The two steps do nothing
// while the toolkit has not made the native window yet (before the first
// show); the queries answer what the toolkit window holds.

#include <QPointer>
#include <QQuickWindow>

#include "hosts_ui/platform_window.hpp"

namespace hosts_ui_qt {

class QuickPlatformWindow : public hosts_ui::window::PlatformWindow {
 public:
  explicit QuickPlatformWindow(QQuickWindow* window) : window_(window) {}

  std::optional<std::uintptr_t> native_handle() const override;
  hosts_ui::window::PhysicalPoint position() const override;
  hosts_ui::window::PhysicalSize size() const override;
  double scale_factor() const override;
  void set_size(double width, double height) override;
  void set_position(double x, double y) override;

  // The toolkit window, or null once it is gone.
  QQuickWindow* quick_window() const { return window_.data(); }

 private:
  bool has_native_window() const { return window_ && window_->handle() != nullptr; }

  QPointer<QQuickWindow> window_;
};

}  // namespace hosts_ui_qt
