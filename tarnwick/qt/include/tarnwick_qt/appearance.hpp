#pragma once
// Whether the desktop is dark. The toolkit cannot say, so three places are
// asked in turn: TARNWICK_APPEARANCE ("dark" or "light", for tests and
// demos), the desktop portal's colour scheme, and the palette's window
// colour.

#include <QDBusVariant>
#include <QObject>
#include <functional>
#include <optional>

namespace tarnwick {

// Off the application's thread: false.
bool system_is_dark();

}  // namespace tarnwick

namespace tarnwick_qt {

// "dark" or "light" in the override; none for anything else.
std::optional<bool> override_says(const char* value);
// What the desktop portal's colour scheme says; none without a portal or a preference.
std::optional<bool> portal_says();

// Calls `changed` each time the portal says the colour scheme changed.
class AppearanceWatch : public QObject {
  Q_OBJECT
 public:
  explicit AppearanceWatch(std::function<void()> changed);

 private slots:
  void setting_changed(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  std::function<void()> changed_;
};

}  // namespace tarnwick_qt
