#include "editor_rows.hpp"

#include <algorithm>
#include <iterator>

#include "hosts_ui/editor.hpp"

namespace hosts_ui_qt {

namespace {

constexpr int first_role = Qt::UserRole + 1;

QHash<int, QByteArray> roles_of(std::initializer_list<const char*> names) {
  QHash<int, QByteArray> roles;
  int role = first_role;
  for (const char* name : names) roles.insert(role++, name);
  return roles;
}

std::vector<std::vector<QVariant>> values_of(const std::vector<hosts_ui::window::EditorSetRow>& rows) {
  std::vector<std::vector<QVariant>> values;
  values.reserve(rows.size());
  for (const auto& row : rows) {
    values.push_back({QString::fromStdString(row.summary), QString::fromStdString(row.name), row.id,
                      row.chosen, QString::fromStdString(hosts_ui::editor::set_label(row.name))});
  }
  return values;
}

std::vector<std::vector<QVariant>> values_of(const std::vector<hosts_ui::window::EditorEntryRow>& rows) {
  std::vector<std::vector<QVariant>> values;
  values.reserve(rows.size());
  for (const auto& row : rows) {
    values.push_back({QString::fromStdString(row.text), QString::fromStdString(row.trouble), row.on});
  }
  return values;
}

int at(std::size_t row) {
  return static_cast<int>(row);
}

}  // namespace

// The markup cannot name a property `id`, so a set row's identifier is its `set_id`.
EditorRows::EditorRows(const std::vector<hosts_ui::window::EditorSetRow>& rows, QObject* parent)
    : QAbstractListModel(parent),
      roles_(roles_of({"summary", "name", "set_id", "chosen", "label"})),
      rows_(values_of(rows)) {}

EditorRows::EditorRows(const std::vector<hosts_ui::window::EditorEntryRow>& rows, QObject* parent)
    : QAbstractListModel(parent), roles_(roles_of({"text", "trouble", "on"})), rows_(values_of(rows)) {}

void EditorRows::follow(const std::vector<hosts_ui::window::EditorSetRow>& rows) {
  follow(values_of(rows));
}

void EditorRows::follow(const std::vector<hosts_ui::window::EditorEntryRow>& rows) {
  follow(values_of(rows));
}

void EditorRows::typed(int row, const QString& text) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || rows_[static_cast<std::size_t>(row)].empty())
    return;
  auto& shown = rows_[static_cast<std::size_t>(row)][0];
  if (shown == text) return;
  shown = text;
  emit dataChanged(index(row), index(row), {first_role});
}

// The rows alike at both ends stay; of the differing stretch between them,
// as many rows as both lists have are updated in place, and the rest are
// inserted or removed at its end.
void EditorRows::follow(std::vector<Values> rows) {
  const std::size_t old_size = rows_.size();
  const std::size_t new_size = rows.size();
  std::size_t head = 0;
  while (head < old_size && head < new_size && rows_[head] == rows[head]) ++head;
  std::size_t tail = 0;
  while (tail < old_size - head && tail < new_size - head &&
         rows_[old_size - 1 - tail] == rows[new_size - 1 - tail])
    ++tail;
  const std::size_t old_middle = old_size - head - tail;
  const std::size_t new_middle = new_size - head - tail;
  const std::size_t shared = std::min(old_middle, new_middle);

  for (std::size_t row = head; row < head + shared; ++row) {
    if (rows_[row] == rows[row]) continue;
    rows_[row] = std::move(rows[row]);
    emit dataChanged(index(at(row)), index(at(row)));
  }
  const std::size_t from = head + shared;
  if (new_middle > old_middle) {
    beginInsertRows({}, at(from), at(head + new_middle - 1));
    rows_.insert(rows_.begin() + at(from), std::make_move_iterator(rows.begin() + at(from)),
                 std::make_move_iterator(rows.begin() + at(head + new_middle)));
    endInsertRows();
  } else if (old_middle > new_middle) {
    beginRemoveRows({}, at(from), at(head + old_middle - 1));
    rows_.erase(rows_.begin() + at(from), rows_.begin() + at(head + old_middle));
    endRemoveRows();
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
