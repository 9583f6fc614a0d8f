#pragma once
// The editor's set rows or line rows as a list model. Made whole from a
// list, it then follows every new list by changes: a row that still holds
// the same set (by its identifier) or the same line (by its text) stays,
// updated where it stands when its data changed or moved when it alone
// changed places; the rows of other sets or lines are removed, and the new
// ones inserted. The markup's rows, and whatever they hold (a field with
// the focus, its cursor and selection, a grip under the pointer, their drop
// marks), stay with them, and a row never comes to show another set or
// line: the keys typed into its field always go on into the one they went
// into.

#include <QAbstractListModel>
#include <QVariant>
#include <vector>

#include "hosts_ui/editor_window.hpp"

namespace hosts_ui_qt {

class EditorRows : public QAbstractListModel {
  Q_OBJECT

 public:
  EditorRows(const std::vector<hosts_ui::window::EditorSetRow>& rows, QObject* parent);
  EditorRows(const std::vector<hosts_ui::window::EditorEntryRow>& rows, QObject* parent);

  // The rows of a model made from rows of the same kind.
  void follow(const std::vector<hosts_ui::window::EditorSetRow>& rows);
  void follow(const std::vector<hosts_ui::window::EditorEntryRow>& rows);
  // The text a line row's field shows already, since the person typed it,
  // so that the row and the next list are compared with what is on screen.
  // The field's own content equals it, so its cursor and selection stay.
  void typed(int row, const QString& text);
  // Every row made anew from the list: nothing the old rows held stays.
  void replace(const std::vector<hosts_ui::window::EditorEntryRow>& rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return roles_; }

 private:
  using Values = std::vector<QVariant>;  // one value per role, in role order

  void follow(std::vector<Values> rows);
  // `count` rows from `old_from` updated where they stand to the new list's
  // rows from `new_from`, which hold the same sets or lines.
  void update(std::vector<Values>& rows, std::size_t old_from, std::size_t new_from, std::size_t count);

  QHash<int, QByteArray> roles_;
  std::size_t key_;  // the value that tells which set or line a row holds
  std::vector<Values> rows_;
};

}  // namespace hosts_ui_qt
