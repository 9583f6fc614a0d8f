#pragma once
// The geometry table as each window's markup reads it: the window's own part
// of the table and the switch's lengths, one entry per length, named as in
// the table, with the sums the layout takes from them. The port hands it to
// the window when it builds it, so each window has its own.

#include <QVariantMap>

#include "hosts_ui/geometry.hpp"

namespace hosts_ui_qt {

QVariantMap markup_geometry(const hosts_ui::geometry::Panel& panel,
                            const hosts_ui::geometry::Switch& on_off = hosts_ui::geometry::table.on_off);
QVariantMap markup_geometry(const hosts_ui::geometry::Editor& editor,
                            const hosts_ui::geometry::Switch& on_off = hosts_ui::geometry::table.on_off);
QVariantMap markup_geometry(const hosts_ui::geometry::Settings& settings,
                            const hosts_ui::geometry::Switch& on_off = hosts_ui::geometry::table.on_off);

}  // namespace hosts_ui_qt
