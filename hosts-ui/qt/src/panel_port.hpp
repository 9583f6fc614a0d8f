#pragma once
// The panel port over its markup: property writes go to the root window's
// properties, the root's signals come back through a relay to the handlers.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "hosts_ui/geometry.hpp"
#include "hosts_ui/panel_clicks.hpp"
#include "hosts_ui/panel_window.hpp"
#include "window_port.hpp"

class QQmlEngine;

namespace hosts_ui_qt {

class RowModel;

// Receives the markup's signals; a missing handler makes a signal do nothing.
class PanelRelay : public QObject {
  Q_OBJECT

 public:
  std::function<void(float, float)> dragged_handler;
  std::function<void()> pin_clicked_handler;
  std::function<void(int)> set_clicked_handler;
  std::function<void(int)> entry_clicked_handler;
  std::function<void()> editor_chosen_handler;
  std::function<void()> settings_chosen_handler;
  std::function<void()> quit_chosen_handler;

 public slots:
  void dragged(double dx, double dy);
  void pin_clicked();
  void set_clicked(int row);
  void entry_clicked(int row);
  void editor_chosen();
  void settings_chosen();
  void quit_chosen();
};

// Lets the panel's window see only the clicks its gate admits, and keeps
// the stamp of the last one.
class ClickFilter : public QObject {
 public:
  hosts_ui::panel::ClickGate gate;
  std::uint64_t last_stamp = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool dropping_ = false;
};

class QuickPanel : public hosts_ui::window::PanelWindow, public WindowPort {
 public:
  static std::expected<std::shared_ptr<QuickPanel>, hosts_ui::window::PlatformError> make(
      const hosts_ui::geometry::Panel& geometry = hosts_ui::geometry::table.panel);
  ~QuickPanel() override;

  void set_rows(const std::vector<hosts_ui::window::PanelRow>& rows) override;
  void set_summary(std::string summary) override;
  void set_pinned(bool pinned) override;
  void set_pin_available(bool available) override;
  void set_notice(std::string notice) override;
  void set_report_kind(int kind) override;
  void set_report_heading(std::string heading) override;
  void set_report_lines(std::vector<std::string> lines) override;
  void set_window_width(float width) override;
  void set_window_min_height(float height) override;
  float get_window_min_height() const override;
  float least_height() const override;
  void set_dark(bool dark) override;

  void on_dragged(std::function<void(float dx, float dy)> handler) override;
  void on_pin_clicked(std::function<void()> handler) override;
  void on_set_clicked(std::function<void(int row)> handler) override;
  void on_entry_clicked(std::function<void(int row)> handler) override;
  void on_editor_chosen(std::function<void()> handler) override;
  void on_settings_chosen(std::function<void()> handler) override;
  void on_quit_chosen(std::function<void()> handler) override;

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  std::expected<void, hosts_ui::window::PlatformError> hide() override;
  hosts_ui::window::PlatformWindow& window() override { return platform_; }

 private:
  explicit QuickPanel(QQuickWindow* root);
  // The row handler, timed, telling the click gate how it went.
  std::function<void(int)> gated(std::function<void(int)> handler);

  PanelRelay relay_;
  ClickFilter clicks_;
  RowModel* rows_ = nullptr;  // a child of the window
};

}  // namespace hosts_ui_qt
