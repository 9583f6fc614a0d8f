#pragma once
// The editor's set rows or line rows as a list model. A new model is made
// for every new list, so the list rebuilds every row; rows are never edited
// in place.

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

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override { return roles_; }

 private:
  QHash<int, QByteArray> roles_;
  std::vector<std::vector<QVariant>> rows_;  // one value per role, in role order
};

}  // namespace hosts_ui_qt
