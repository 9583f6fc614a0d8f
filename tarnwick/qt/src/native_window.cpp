/*
 * Turns window requests into calls on a QWindow that may be null or have no native handle yet; the
 * public methods that change the window do nothing until the handle exists. Positions are rounded
 * to whole units, and place() goes through placing_ when there is one.
 */
#include "tarnwick_qt/native_window.hpp"

#include <cmath>

namespace tarnwick_qt {

bool QtNativeWindow::exists() const {
  return window_ && window_->handle() != nullptr;
}

bool QtNativeWindow::is_visible() const {
  return window_ && window_->isVisible();
}

void QtNativeWindow::set_flag(Qt::WindowType flag, bool on) {
  const Qt::WindowFlags now = window_->flags();
  const Qt::WindowFlags wanted = on ? now | flag : now & ~Qt::WindowFlags(flag);
  if (wanted != now) window_->setFlags(wanted);
}

void QtNativeWindow::looks_frameless_but_is_a_window(float min_width, float min_height) {
  if (!exists()) return;
  Qt::WindowFlags flags = window_->flags();
  // The window type is a field of several bits, so the old type is cleared first; adding Tool
  // alone could leave a mix of both.
  flags &= ~Qt::WindowType_Mask;
  flags |= Qt::Tool | Qt::FramelessWindowHint;
  flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  if (flags != window_->flags()) window_->setFlags(flags);
  // Rounded up, so that 81.2 becomes 82 and the minimum is never below what was asked.
  window_->setMinimumSize(
      QSize(static_cast<int>(std::ceil(min_width)), static_cast<int>(std::ceil(min_height))));
}

void QtNativeWindow::place(float x, float y) {
  if (!exists()) return;
  const QPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  if (placing_) {
    placing_->keep_at(at);
  } else {
    window_->setPosition(at);
  }
}

void QtNativeWindow::nudge(float dx, float dy) {
  if (!exists()) return;
  // A keep still in force would set the window back to its own point, so it is let go before the
  // move.
  if (placing_) placing_->let_go();
  const QPoint at = window_->position();
  window_->setPosition(at.x() + static_cast<int>(std::lround(dx)),
                       at.y() + static_cast<int>(std::lround(dy)));
}

void QtNativeWindow::above_others(bool above) {
  if (!exists()) return;
  set_flag(Qt::WindowStaysOnTopHint, above);
}

void QtNativeWindow::bring_forward() {
  if (!exists()) return;
  window_->raise();
  window_->requestActivate();
}

}  // namespace tarnwick_qt
