/*
 * Selects Qt's platform, renderer and fonts through process-wide settings, which Qt and fontconfig
 * read as they start.
 */
#include "hosts_ui_qt_testing/offscreen.hpp"

#include <QQuickWindow>
#include <QtGlobal>

namespace hosts_ui_qt::testing {

void draw_offscreen() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("FONTCONFIG_FILE", TEST_FONTS);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace hosts_ui_qt::testing
