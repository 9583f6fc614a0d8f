/*
 * Keeps the palette as QColor values, one array for light and one for dark, both indexed by a
 * colour's place in the ink table. place_of turns a name into that place.
 */
#include "hosts_ui_qt/ink.hpp"

#include <string>

#include "hosts_base/stop.hpp"

namespace hosts_ui_qt {

Ink::Ink(QObject* parent) : QObject(parent) {
  for (std::size_t place = 0; place < hosts_ui::ink::table.size(); ++place) {
    light_values_[place] = qt_colour(hosts_ui::ink::table[place].light);
    dark_values_[place] = qt_colour(hosts_ui::ink::table[place].dark);
  }
}

void Ink::set_dark(bool dark) {
  // Setting the same mode again emits nothing, so listeners run only on a real change.
  if (dark == dark_) return;
  dark_ = dark;
  emit dark_changed();
}

std::size_t Ink::place_of(std::string_view name) {
  for (std::size_t place = 0; place < hosts_ui::ink::table.size(); ++place) {
    if (hosts_ui::ink::table[place].name == name) return place;
  }
  hosts_base::stop("find the colour " + std::string(name) + " in the palette");
}

QColor Ink::qt_colour(const hosts_ui::ink::Colour& colour) {
  return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

}  // namespace hosts_ui_qt
