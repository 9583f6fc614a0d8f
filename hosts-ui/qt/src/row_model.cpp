/*
 * Feeds a flat list of panel rows to a Qt view: replace() takes the new rows and announces what
 * changed, and the view reads them back through rowCount() and data(), under the role names from
 * roleNames().
 */
#include "row_model.hpp"

#include <algorithm>

namespace hosts_ui_qt {

void RowModel::replace(const std::vector<hosts_ui::window::PanelRow>& rows) {
  if (rows.size() != rows_.size() || rows.empty()) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
    return;
  }
  // Only the rows from the first to the last that differ are copied and
  // announced; the others read as they did.
  const auto first = std::mismatch(rows.begin(), rows.end(), rows_.begin()).first;
  if (first == rows.end()) return;
  // A difference exists here, so the search from the back finds one too, and base() gives the
  // position just after it. With five rows of which 1 and 3 differ, first is at 1 and last at 4,
  // so rows 1 to 3 are copied and announced.
  const auto last = std::mismatch(rows.rbegin(), rows.rend(), rows_.rbegin()).first.base();
  const auto from = first - rows.begin();
  std::copy(first, last, rows_.begin() + from);
  emit dataChanged(index(static_cast<int>(from)), index(static_cast<int>(last - rows.begin()) - 1));
}

int RowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Text:
      return QString::fromStdString(row.text);
    case Detail:
      return QString::fromStdString(row.detail);
    case Kind:
      return row.kind;
    case On:
      return row.on;
    default:
      return {};
  }
}

QHash<int, QByteArray> RowModel::roleNames() const {
  return {{Text, "text"}, {Detail, "detail"}, {Kind, "kind"}, {On, "on"}};
}

}  // namespace hosts_ui_qt
