#pragma once
// The port through which the shell reaches the quick-access panel window:
// one setter per property, one installer per callback, show and hide, and the
// platform window behind it. The toolkit side implements it; tests use a
// recording fake.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/platform_window.hpp"

namespace hosts_ui::window {

// One row as the panel's markup holds it.
struct PanelRow {
  std::string text;
  std::string detail;
  int kind = 0;  // 0 set row, 1 entry row
  bool on = false;
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};

class PanelWindow {
 public:
  virtual ~PanelWindow() = default;

  // The whole list; the window keeps its own copy.
  virtual void set_rows(const std::vector<PanelRow>& rows) = 0;
  virtual void set_summary(std::string summary) = 0;
  virtual void set_pinned(bool pinned) = 0;
  virtual void set_pin_available(bool available) = 0;
  virtual void set_notice(std::string notice) = 0;
  virtual void set_report_kind(int kind) = 0;
  virtual void set_report_heading(std::string heading) = 0;
  virtual void set_report_lines(std::vector<std::string> lines) = 0;
  virtual void set_window_width(float width) = 0;
  virtual void set_window_min_height(float height) = 0;
  virtual float get_window_min_height() const = 0;
  // The least height the panel's layout holds now: `window_min_height`,
  // grown by a shown report or notice box, up to the cap.
  virtual float least_height() const { return get_window_min_height(); }
  // The palette's flag of this window alone.
  virtual void set_dark(bool dark) = 0;

  virtual void on_dragged(std::function<void(float dx, float dy)> handler) = 0;
  virtual void on_pin_clicked(std::function<void()> handler) = 0;
  virtual void on_set_clicked(std::function<void(int row)> handler) = 0;
  virtual void on_entry_clicked(std::function<void(int row)> handler) = 0;
  virtual void on_editor_chosen(std::function<void()> handler) = 0;
  virtual void on_settings_chosen(std::function<void()> handler) = 0;
  virtual void on_quit_chosen(std::function<void()> handler) = 0;

  virtual std::expected<void, PlatformError> show() = 0;
  virtual std::expected<void, PlatformError> hide() = 0;
  virtual PlatformWindow& window() = 0;
};

// Makes the panel window, not yet shown, or says why the toolkit could not.
using MakePanel = std::function<std::expected<std::shared_ptr<PanelWindow>, PlatformError>()>;

}  // namespace hosts_ui::window
