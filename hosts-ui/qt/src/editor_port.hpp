#pragma once
// The editor port over its markup: property writes go to the root window's
// properties, the root's signals come back through a relay to the handlers.
// The relay also keeps the drag state and answers the grips' reports.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/editor_drag.hpp"
#include "hosts_ui/editor_window.hpp"
#include "window_port.hpp"

class QQmlEngine;
class QQuickItem;

namespace hosts_ui_qt {

class EditorRows;
class QuickEditor;

class EditorRelay : public QObject {
  Q_OBJECT

 public:
  explicit EditorRelay(QuickEditor& editor) : editor_(editor) {}

  hosts_ui::window::EditorCallbacks callbacks;

 public slots:
  void set_chosen(int set_id);
  void set_added();
  void set_removed(int set_id);
  void set_reordered(int from, int to);
  void entry_reordered(int from, int to);
  void entry_moved_to_set(int entry, int set_id);
  void undo_removal();
  void entry_added();
  void entry_toggled(int entry);
  void entry_removed(int entry);
  void entry_edited(int entry, const QString& text);
  void name_edited(const QString& text);
  void editing_finished();
  void drag_begun(int index, bool is_set, double x, double y);
  void drag_went(double x, double y);
  void drag_stopped();

 private:
  QuickEditor& editor_;
};

class QuickEditor : public hosts_ui::window::EditorWindow, public WindowPort {
 public:
  static std::expected<std::shared_ptr<QuickEditor>, hosts_ui::window::PlatformError> make();
  ~QuickEditor() override;

  void set_sets(std::vector<hosts_ui::window::EditorSetRow> rows) override;
  void set_entries(std::vector<hosts_ui::window::EditorEntryRow> rows) override;
  void set_conflicts(std::vector<std::string> sentences) override;
  void set_chosen(int id) override;
  void set_chosen_name(std::string name) override;
  void set_refusal(std::string refusal) override;
  void set_undo_note(std::string note) override;
  void set_news(std::string news) override;
  void set_news_is_trouble(bool trouble) override;
  void set_dark(bool dark) override;

  hosts_ui::window::EditorCallbacks& callbacks() override { return relay_.callbacks; }
  void on_close_requested(std::function<bool()> handler) override;

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  hosts_ui::window::PlatformWindow& window() override { return platform_; }

 private:
  friend class EditorRelay;

  explicit QuickEditor(QQuickWindow* root);
  void show_drag();

  EditorRelay relay_;
  QPointer<EditorRows> sets_model_;
  QPointer<EditorRows> entries_model_;
  std::vector<hosts_ui::window::EditorSetRow> sets_;
  std::vector<hosts_ui::window::EditorEntryRow> entries_;
  int entries_of_ = hosts_ui::window::no_set_id;  // the set whose lines the line rows hold
  std::optional<std::vector<std::string>> conflicts_;  // as last written
  hosts_ui::window::EditorDrag drag_;
  std::vector<double> entry_pitches_;  // of the drag under way
};

}  // namespace hosts_ui_qt
