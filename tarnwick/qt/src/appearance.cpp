/*
 * Decides whether the desktop is dark by asking an environment variable, then the desktop portal
 * over D-Bus, then the window colour of Qt's palette. The first two answer with an optional, and
 * an empty one passes the question on. AppearanceWatch listens for the same portal setting but
 * hands no value to its callback, so a listener has to ask system_is_dark() again.
 */
#include "tarnwick_qt/appearance.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>
#include <QThread>
#include <cstdlib>
#include <cstring>

namespace tarnwick_qt {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kGroup = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// A portal that does not answer soon is taken as no portal.
constexpr int kPortalPatience = 500;

// 1 prefers dark, 2 prefers light, 0 says nothing.
std::optional<bool> scheme_says(const QVariant& value) {
  QVariant inner = value;
  // The value may come wrapped in more than one variant, so the layers are peeled in a loop; with
  // one left on, toUInt would fail and the answer would be lost.
  while (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
    inner = inner.value<QDBusVariant>().variant();
  }
  bool ok = false;
  const uint scheme = inner.toUInt(&ok);
  if (!ok || scheme == 0) return std::nullopt;
  if (scheme == 1) return true;
  if (scheme == 2) return false;
  return std::nullopt;
}

}  // namespace

// What the desktop portal's colour scheme says, when there is a portal.
std::optional<bool> portal_says() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, "Read");
  read << QString(kGroup) << QString(kKey);
  // Blocks the calling thread for up to 500 ms. A timeout or a refusal comes back as an error
  // message, not a ReplyMessage, and so counts as no answer.
  const QDBusMessage reply = bus.call(read, QDBus::Block, kPortalPatience);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  return scheme_says(reply.arguments().constFirst());
}

// The match is exact: "dark" gives true and "light" false, while null or "Dark" gives no answer
// and leaves the choice to the portal.
std::optional<bool> override_says(const char* value) {
  if (!value) return std::nullopt;
  if (std::strcmp(value, "dark") == 0) return true;
  if (std::strcmp(value, "light") == 0) return false;
  return std::nullopt;
}

AppearanceWatch::AppearanceWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(kPortal, kPortalPath, kSettings, "SettingChanged", this,
              SLOT(setting_changed(QString, QString, QDBusVariant)));
}

void AppearanceWatch::setting_changed(const QString& group, const QString& key, const QDBusVariant&) {
  if (group == kGroup && key == kKey) changed_();
}

}  // namespace tarnwick_qt

namespace tarnwick {

bool system_is_dark() {
  // The palette belongs to the GUI thread, so a call from another thread, or before the
  // application object exists, gets false even when the override says dark.
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
    return false;
  }
  if (const auto said = tarnwick_qt::override_says(std::getenv("TARNWICK_APPEARANCE"))) return *said;
  if (const auto said = tarnwick_qt::portal_says()) return *said;
  // Lightness runs from 0 to 255: a window colour of 127 is dark, 128 is light.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace tarnwick
