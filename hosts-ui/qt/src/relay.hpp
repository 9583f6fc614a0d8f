#pragma once
// What every window port does to meet its markup: pass the root's signals to
// a relay's slots of the same names, and hand lists of texts over whole.

#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

namespace hosts_ui_qt {

// Connects the root's signal of this name to the relay's slot of the same name.
bool relay_signal(QObject& root, QObject& relay, const char* name);

QStringList qt_strings(const std::vector<std::string>& lines);

}  // namespace hosts_ui_qt
