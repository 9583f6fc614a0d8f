#include "editor_rows.hpp"

namespace hosts_ui_qt {

namespace {

constexpr int first_role = Qt::UserRole + 1;

QHash<int, QByteArray> roles_of(std::initializer_list<const char*> names) {
  QHash<int, QByteArray> roles;
  int role = first_role;
  for (const char* name : names) roles.insert(role++, name);
  return roles;
}

}  // namespace

// The markup cannot name a property `id`, so a set row's identifier is its `set_id`.
EditorRows::EditorRows(const std::vector<hosts_ui::window::EditorSetRow>& rows, QObject* parent)
    : QAbstractListModel(parent), roles_(roles_of({"summary", "name", "set_id", "chosen"})) {
  rows_.reserve(rows.size());
  for (const auto& row : rows) {
    rows_.push_back(
        {QString::fromStdString(row.summary), QString::fromStdString(row.name), row.id, row.chosen});
  }
}

EditorRows::EditorRows(const std::vector<hosts_ui::window::EditorEntryRow>& rows, QObject* parent)
    : QAbstractListModel(parent), roles_(roles_of({"text", "trouble", "on"})) {
  rows_.reserve(rows.size());
  for (const auto& row : rows) {
    rows_.push_back({QString::fromStdString(row.text), QString::fromStdString(row.trouble), row.on});
  }
}

int EditorRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EditorRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  const auto at = static_cast<std::size_t>(role - first_role);
  return role >= first_role && at < row.size() ? row[at] : QVariant();
}

}  // namespace hosts_ui_qt
