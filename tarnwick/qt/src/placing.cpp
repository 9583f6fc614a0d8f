/*
 * Holds a window at a point against a window manager that puts it elsewhere. keep_at() moves it,
 * then timers and window events lead to look(), which moves it again or ends the keep.
 */
#include "tarnwick_qt/placing.hpp"

#include <QEvent>
#include <QTimer>
#include <utility>

namespace tarnwick_qt {

Placing::Placing(QWindow* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

void Placing::keep_at(QPoint at, std::function<void()> placed) {
  at_ = at;
  placed_ = std::move(placed);
  tries_ = 0;
  keeping_ = true;
  if (window_) window_->setPosition(at_);
  QTimer::singleShot(0, this, [this] { look(); });
}

bool Placing::eventFilter(QObject*, QEvent* event) {
  if (keeping_ && (event->type() == QEvent::Expose || event->type() == QEvent::Move))
    QTimer::singleShot(0, this, [this] { look(); });
  return false;
}

void Placing::look() {
  if (!keeping_ || !window_ || !window_->isExposed()) return;
  // Only misses count as tries; after kTries of them the window stays where it is and placed still
  // runs.
  if (window_->position() != at_ && ++tries_ <= kTries) {
    window_->setPosition(at_);
    // A window manager that ignores the move sends no event: look again.
    QTimer::singleShot(kPatience, this, [this] { look(); });
    return;
  }
  keeping_ = false;
  // Emptied before the call, so that placed may itself start a new keep_at().
  if (const auto placed = std::exchange(placed_, {})) placed();
}

}  // namespace tarnwick_qt
