#include "row_model.hpp"

namespace hosts_ui_qt {

void RowModel::replace(std::vector<hosts_ui::window::PanelRow> rows) {
  if (rows.size() != rows_.size() || rows.empty()) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  rows_ = std::move(rows);
  emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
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
