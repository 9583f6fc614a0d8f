#pragma once
// The editor's set rows or line rows as a list model. Made whole from a
// list, it then follows every new list by changes: rows equal to the ones
// they replace stay as they are, rows whose data changed are updated where
// they stand, and rows are inserted or removed only where the new list is
// longer or shorter. The markup's rows, and whatever they hold (a field
// with the focus, its cursor and selection, a grip under the pointer, their
// drop marks), stay with them.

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

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return roles_; }

 private:
  using Values = std::vector<QVariant>;  // one value per role, in role order

  void follow(std::vector<Values> rows);

  QHash<int, QByteArray> roles_;
  std::vector<Values> rows_;
};

}  // namespace hosts_ui_qt
