#pragma once
// A window put at its place, and put there again once it is mapped: a
// window manager may map it before it moves, and place it where it likes
// (on a loaded machine it often does). It is put back each time it lands
// elsewhere until it has stood at its place once, a few tries at most; then
// it is left where it is, and whoever waits for it is told all the same.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <functional>

namespace tarnwick_qt {

class Placing final : public QObject {
 public:
  // Lives as long as the window.
  explicit Placing(QWindow* window);

  // Puts the window at the point now and once it is mapped; then runs `placed`.
  void keep_at(QPoint at, std::function<void()> placed = {});
  // The person moves the window from here on: it is left where it goes.
  void let_go() { keeping_ = false; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kTries = 20;
  static constexpr int kPatience = 250;  // milliseconds
  void look();

  QPointer<QWindow> window_;
  QPoint at_;
  std::function<void()> placed_;
  int tries_ = 0;
  bool keeping_ = false;
};

}  // namespace tarnwick_qt
