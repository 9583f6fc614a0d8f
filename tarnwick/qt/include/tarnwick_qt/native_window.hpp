#pragma once
// The panel's native steps through the toolkit's window calls: a frameless
// tool window (no taskbar entry, and not a popup, which would grab input),
// its place, floating above others and being brought forward.

#include <QPointer>
#include <QQuickWindow>

#include "tarnwick/native.hpp"
#include "tarnwick_qt/placing.hpp"

namespace tarnwick_qt {

class QtNativeWindow final : public tarnwick::NativeWindow {
 public:
  explicit QtNativeWindow(QQuickWindow* window)
      : window_(window), placing_(window ? new Placing(window) : nullptr) {}

  bool exists() const override;
  bool is_visible() const override;
  void looks_frameless_but_is_a_window(float min_width, float min_height) override;
  void place(float x, float y) override;
  void nudge(float dx, float dy) override;
  void above_others(bool above) override;
  void bring_forward() override;

 private:
  void set_flag(Qt::WindowType flag, bool on);

  QPointer<QQuickWindow> window_;
  QPointer<Placing> placing_;  // a child of the window
};

}  // namespace tarnwick_qt
