#pragma once
// The panel's rows as a list model. Every new list replaces the old one
// whole. A list of the same length is announced as changed data where it
// differs, so the rows on screen stay and animate to their new state (a
// switch turning on); any other list resets the model. Texts are converted only when the list
// asks for a row, so a long list costs little until it is scrolled.

#include <QAbstractListModel>
#include <vector>

#include "hosts_ui/panel_window.hpp"

namespace hosts_ui_qt {

class RowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { Text = Qt::UserRole + 1, Detail, Kind, On };

  explicit RowModel(QObject* parent) : QAbstractListModel(parent) {}

  void replace(const std::vector<hosts_ui::window::PanelRow>& rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<hosts_ui::window::PanelRow> rows_;
};

}  // namespace hosts_ui_qt
