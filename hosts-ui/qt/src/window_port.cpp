/*
 * Runs the toolkit side of a window port: loading, property access, the signal relay, closing and
 * showing. load() makes the window and the constructor takes it over; root_ and closing_ only
 * watch their objects and turn null if the window is destroyed first. After that, writes stop the
 * process, reads give empty values, and relay, show and hide return errors.
 */
#include "window_port.hpp"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "hosts_base/stop.hpp"
#include "hosts_ui_qt/toolkit.hpp"
#include "relay.hpp"

namespace hosts_ui_qt {

using hosts_ui::window::PlatformError;

bool CloseFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
  // The copy keeps the function alive when the handler installs another one or drops the port,
  // which clears the field.
  const auto running = handler;
  const bool hide = running ? running() : true;
  // Hidden here rather than closed by the toolkit, which would take the
  // native window down and may end the application with its last window.
  if (hide) static_cast<QWindow*>(watched)->hide();
  // Ignoring the event tells its sender that the window was not closed, and returning true keeps
  // it from the window's own handling.
  event->ignore();
  return true;
}

// The window returned has no owner yet; the caller has to give it to a WindowPort.
std::expected<QQuickWindow*, PlatformError> WindowPort::load(const char* url, const QVariantMap& geometry) {
  auto engine = shared_engine();
  if (!engine) return std::unexpected(engine.error());
  // Each window gets its own copy, there from its first layout on.
  auto root = load_window(**engine, QUrl(url), {{"geometry", geometry}});
  if (!root) return std::unexpected(root.error());
  // The engine stays while the window does, however long that outlives
  // the port.
  QObject::connect(*root, &QObject::destroyed, [kept = *engine] { (void)kept; });
  return *root;
}

WindowPort::WindowPort(QQuickWindow* root, std::string what)
    : platform_(root), root_(root), closing_(new CloseFilter(root)), what_(std::move(what)) {
  root->installEventFilter(closing_);
}

WindowPort::~WindowPort() {
  if (closing_) closing_->handler = nullptr;
  if (!root_) return;
  root_->hide();
  root_->deleteLater();
}

// setProperty() also returns false for a value it cannot convert to the property's type, so a
// wrong type stops the process too.
void WindowPort::write(const char* property, const QVariant& value) const {
  if (!root_ || !root_->setProperty(property, value)) hosts_base::stop("write " + what_ + "'s " + property);
}

// A property the root lacks gives an invalid QVariant, which converts to false, 0 or empty text.
QVariant WindowPort::read(const char* property) const {
  return root_ ? root_->property(property) : QVariant();
}

std::string WindowPort::read_text(const char* property) const {
  return read(property).toString().toStdString();
}

QObject* WindowPort::ink() const {
  return root_ ? root_->property("ink").value<QObject*>() : nullptr;
}

void WindowPort::write_dark(bool dark) const {
  QObject* palette = ink();
  if (palette == nullptr || !palette->setProperty("dark", dark)) hosts_base::stop("write " + what_ + "'s palette");
}

bool WindowPort::read_dark() const {
  QObject* palette = ink();
  return palette != nullptr && palette->property("dark").toBool();
}

std::expected<void, PlatformError> WindowPort::relay(QObject& to, std::initializer_list<const char*> names) const {
  if (!root_) return std::unexpected(PlatformError{what_ + "'s window is gone"});
  // Names ahead of a failing one stay connected.
  for (const char* name : names) {
    if (!relay_signal(*root_, to, name))
      return std::unexpected(PlatformError{what_ + "'s markup has no signal " + name});
  }
  return {};
}

void WindowPort::on_close(std::function<bool()> handler) {
  // May be called from the close handler itself, since eventFilter() runs a copy.
  if (closing_) closing_->handler = std::move(handler);
}

std::expected<void, PlatformError> WindowPort::show_window() {
  if (!root_) return std::unexpected(PlatformError{what_ + "'s window is gone"});
  root_->show();
  return {};
}

// Hiding sends no close event, so the close handler is not asked.
std::expected<void, PlatformError> WindowPort::hide_window() {
  if (!root_) return std::unexpected(PlatformError{what_ + "'s window is gone"});
  root_->hide();
  return {};
}

}  // namespace hosts_ui_qt
