/*
 * Turns set rows and line rows into lists of QVariant values and serves them to the markup by
 * role. Both public follow overloads convert their rows with values_of and pass them to the
 * private follow, which matches the two ends of the old and new lists, updates those rows, and
 * then moves, removes or inserts what lies between. The views learn of a change only through
 * dataChanged and Qt's begin and end calls, so rows_ must never change without them.
 */
#include "editor_rows.hpp"

#include <algorithm>
#include <iterator>

#include "hosts_ui/editor.hpp"

namespace hosts_ui_qt {

namespace {

// Roles count up from here in the order of the names, so first_role + n reads value n of a row:
// set_id, third in its list, is first_role + 2.
constexpr int first_role = Qt::UserRole + 1;

QHash<int, QByteArray> roles_of(std::initializer_list<const char*> names) {
  QHash<int, QByteArray> roles;
  int role = first_role;
  for (const char* name : names) roles.insert(role++, name);
  return roles;
}

// The order must match the names given to roles_of in the constructor, and the id must stay at
// place 2, where key_ looks for it.
std::vector<std::vector<QVariant>> values_of(const std::vector<hosts_ui::window::EditorSetRow>& rows) {
  std::vector<std::vector<QVariant>> values;
  values.reserve(rows.size());
  for (const auto& row : rows) {
    values.push_back({QString::fromStdString(row.summary), QString::fromStdString(row.name), row.id,
                      row.chosen, QString::fromStdString(hosts_ui::editor::set_label(row.name))});
  }
  return values;
}

// The text stands first because key_ is 0 for line rows and typed writes to place 0.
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
      key_(2),
      rows_(values_of(rows)) {}

EditorRows::EditorRows(const std::vector<hosts_ui::window::EditorEntryRow>& rows, QObject* parent)
    : QAbstractListModel(parent), roles_(roles_of({"text", "trouble", "on"})), key_(0), rows_(values_of(rows)) {}

void EditorRows::follow(const std::vector<hosts_ui::window::EditorSetRow>& rows) {
  follow(values_of(rows));
}

void EditorRows::follow(const std::vector<hosts_ui::window::EditorEntryRow>& rows) {
  follow(values_of(rows));
}

// Place 0 is also a line row's key. Once "a" has been typed into "ab", the next follow with "ab"
// finds the same row and keeps it; otherwise that row would be removed and a new one inserted.
void EditorRows::typed(int row, const QString& text) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || rows_[static_cast<std::size_t>(row)].empty())
    return;
  auto& shown = rows_[static_cast<std::size_t>(row)][0];
  if (shown == text) return;
  shown = text;
  emit dataChanged(index(row), index(row), {first_role});
}

void EditorRows::replace(const std::vector<hosts_ui::window::EditorEntryRow>& rows) {
  beginResetModel();
  rows_ = values_of(rows);
  endResetModel();
}

// Changed values are moved out of the new list, so the caller must not read those rows of it
// again. Rows that are equal already emit nothing.
void EditorRows::update(std::vector<Values>& rows, std::size_t old_from, std::size_t new_from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t row = old_from + i;
    if (rows_[row] == rows[new_from + i]) continue;
    rows_[row] = std::move(rows[new_from + i]);
    emit dataChanged(index(at(row)), index(at(row)));
  }
}

// The rows that hold the same sets or lines at both ends stay; between
// them, one row that moved (a drag) is moved, and otherwise the old rows go
// and the new ones come.
void EditorRows::follow(std::vector<Values> rows) {
  const auto same = [this](const Values& a, const Values& b) { return a[key_] == b[key_]; };
  const std::size_t old_size = rows_.size();
  const std::size_t new_size = rows.size();
  std::size_t head = 0;
  while (head < old_size && head < new_size && same(rows_[head], rows[head])) ++head;
  // The tail counts only rows the head left over, so none is matched twice: going from A A to A,
  // the head takes one, the tail none, and the second A is removed.
  std::size_t tail = 0;
  while (tail < old_size - head && tail < new_size - head &&
         same(rows_[old_size - 1 - tail], rows[new_size - 1 - tail]))
    ++tail;
  const std::size_t old_middle = old_size - head - tail;
  const std::size_t new_middle = new_size - head - tail;
  // Both ends are updated before the middle changes size, while the tail still starts at old_size
  // - tail in rows_.
  update(rows, 0, 0, head);
  update(rows, old_size - tail, new_size - tail, tail);
  if (old_middle == 0 && new_middle == 0) return;

  const std::size_t end = head + old_middle;  // of the old stretch
  const auto shifted = [&](std::size_t old_from, std::size_t new_from) {
    for (std::size_t i = 0; i + 1 < old_middle; ++i)
      if (!same(rows_[old_from + i], rows[new_from + i])) return false;
    return true;
  };
  if (old_middle == new_middle && old_middle >= 2) {
    // The first row of the stretch went to its end, or the last to its start.
    if (same(rows_[head], rows[end - 1]) && shifted(head + 1, head)) {
      // Qt wants the destination as the row to insert before, counted before the move, so a move
      // down names end: A B C to B C A has head 0 and end 3.
      beginMoveRows({}, at(head), at(head), {}, at(end));
      std::rotate(rows_.begin() + at(head), rows_.begin() + at(head + 1), rows_.begin() + at(end));
      endMoveRows();
      // The keys now agree row by row, but other values, such as chosen, may still differ.
      update(rows, head, head, old_middle);
      return;
    }
    if (same(rows_[end - 1], rows[head]) && shifted(head, head + 1)) {
      beginMoveRows({}, at(end - 1), at(end - 1), {}, at(head));
      std::rotate(rows_.begin() + at(head), rows_.begin() + at(end - 1), rows_.begin() + at(end));
      endMoveRows();
      update(rows, head, head, old_middle);
      return;
    }
  }
  // Removal comes first, so that head is then the place where the new rows go in. Qt's last row is
  // inclusive, hence the - 1 in both calls.
  if (old_middle > 0) {
    beginRemoveRows({}, at(head), at(end - 1));
    rows_.erase(rows_.begin() + at(head), rows_.begin() + at(end));
    endRemoveRows();
  }
  if (new_middle > 0) {
    beginInsertRows({}, at(head), at(head + new_middle - 1));
    rows_.insert(rows_.begin() + at(head), std::make_move_iterator(rows.begin() + at(head)),
                 std::make_move_iterator(rows.begin() + at(head + new_middle)));
    endInsertRows();
  }
}

int EditorRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EditorRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  // For a role below first_role this wraps to a huge number, so the test of role below must stay;
  // Qt::DisplayRole, for one, gets an empty QVariant.
  const auto at = static_cast<std::size_t>(role - first_role);
  return role >= first_role && at < row.size() ? row[at] : QVariant();
}

}  // namespace hosts_ui_qt
