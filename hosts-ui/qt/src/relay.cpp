/*
 * Finds a signal and a slot by name in Qt's meta-objects at run time, so that signals declared in
 * markup can reach C++ slots, and converts lists of strings for Qt.
 */
#include "relay.hpp"

#include <QMetaMethod>

namespace hosts_ui_qt {

bool relay_signal(QObject& root, QObject& relay, const char* name) {
  const QMetaObject* from = root.metaObject();
  for (int at = 0; at < from->methodCount(); ++at) {
    const QMetaMethod signal = from->method(at);
    if (signal.methodType() != QMetaMethod::Signal || signal.name() != name) continue;
    const QMetaObject* to = relay.metaObject();
    for (int slot_at = 0; slot_at < to->methodCount(); ++slot_at) {
      const QMetaMethod slot = to->method(slot_at);
      if (slot.methodType() == QMetaMethod::Slot && slot.name() == name) {
        // The first slot of that name decides: if its parameters do not fit the signal, connect()
        // fails and the result is false, with no later overload tried.
        return static_cast<bool>(QObject::connect(&root, signal, &relay, slot));
      }
    }
  }
  return false;
}

QStringList qt_strings(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const auto& line : lines) list.push_back(QString::fromStdString(line));
  return list;
}

}  // namespace hosts_ui_qt
