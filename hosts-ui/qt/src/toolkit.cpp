#include "hosts_ui_qt/toolkit.hpp"

#include <qqml.h>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>

#include "hosts_ui_qt/ink.hpp"
#include "markup_codes.hpp"

namespace hosts_ui_qt {
namespace {

using hosts_ui::window::PlatformError;

void prepare_once() {
  static const bool prepared = [] {
    qmlRegisterType<Ink>("Tarnwick.Ink", 1, 0, "Ink");
    register_markup_codes();
    // Where the monospace family of the markup is not installed, lines are
    // drawn in the platform's own fixed-pitch face rather than a fallback
    // that may be proportional.
    if (!QFontDatabase::hasFamily(monospace_family)) {
      // The face the fixed-pitch request resolves to, not the request's
      // generic name, which the font database does not know as a family.
      const QFontInfo fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      QFont::insertSubstitution(monospace_family, fixed.family());
    }
    return true;
  }();
  (void)prepared;
}

}  // namespace

std::expected<std::shared_ptr<QQmlEngine>, PlatformError> shared_engine() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr)
    return std::unexpected(PlatformError{"the toolkit's application object does not exist"});
  if (QThread::currentThread() != application->thread()) {
    return std::unexpected(PlatformError{"windows are made only on the toolkit's thread"});
  }
  prepare_once();
  static std::weak_ptr<QQmlEngine> shared;
  if (auto engine = shared.lock()) return engine;
  auto engine = std::make_shared<QQmlEngine>();
  shared = engine;
  return engine;
}

std::expected<QQuickWindow*, PlatformError> load_window(QQmlEngine& engine, const QUrl& url,
                                                        const QVariantMap& properties) {
  QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
  // Only a component that is ready takes properties; one that is not says why.
  QObject* made = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
  if (made == nullptr) {
    QString errors;
    for (const auto& error : component.errors()) errors += (errors.isEmpty() ? "" : "; ") + error.toString();
    return std::unexpected(PlatformError{"the window cannot be built: " + errors.toStdString()});
  }
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    delete made;
    return std::unexpected(
        PlatformError{"the markup at " + url.toString().toStdString() + " is not a window"});
  }
  return window;
}

}  // namespace hosts_ui_qt
