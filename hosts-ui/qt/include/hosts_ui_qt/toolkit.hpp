#pragma once
// What every window of the toolkit side shares: one markup engine, alive
// while any window holds it, with the palette type registered and the
// monospace family of the markup mapped to an installed face.

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <expected>
#include <memory>

#include "hosts_ui/platform_window.hpp"

class QQmlEngine;
class QQuickWindow;

namespace hosts_ui_qt {

// The engine, made on first use. Fails when no application object runs yet
// or when called off the application's thread.
std::expected<std::shared_ptr<QQmlEngine>, hosts_ui::window::PlatformError> shared_engine();

// Builds the window component at `url`, not yet shown, with these of its
// properties set before any binding is evaluated; the caller owns it.
std::expected<QQuickWindow*, hosts_ui::window::PlatformError> load_window(QQmlEngine& engine, const QUrl& url,
                                                                          const QVariantMap& properties = {});

// The family the markup asks for when it wants hosts-file lines monospaced.
inline constexpr const char* monospace_family = "Menlo";

}  // namespace hosts_ui_qt
