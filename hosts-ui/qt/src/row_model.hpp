#pragma once
// The panel's rows as a list model. A new model is made for every new list;
// rows are never edited in place. Texts are converted only when the list
// asks for a row, so a long list costs little until it is scrolled.

#include <QAbstractListModel>
#include <vector>

#include "hosts_ui/panel_window.hpp"

namespace hosts_ui_qt {

class RowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { Text = Qt::UserRole + 1, Detail, Kind, On };

  RowModel(std::vector<hosts_ui::window::PanelRow> rows, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<hosts_ui::window::PanelRow> rows_;
};

}  // namespace hosts_ui_qt
