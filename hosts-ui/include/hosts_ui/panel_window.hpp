#pragma once
// The port through which the shell reaches the quick-access panel window:
// one setter per property, one installer per callback, show and hide, and the
// platform window behind it; then the helpers that copy a panel view into it,
// field by field and in a fixed order. The toolkit side implements the port;
// tests use a recording fake. UI thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_ui/geometry.hpp"
#include "hosts_ui/panel.hpp"
#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/report.hpp"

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

struct PanelStart {
  std::optional<std::string> notice;  // shown in a notice box; "Keep open" cannot be pressed then
  bool pinned = false;
};

// The text with every line break in it drawn as "\u21b5", so that a name
// or a line from a hand-edited file stays on its one line.
std::string on_one_line(std::string_view text);

// A row of the panel as its window holds it.
PanelRow row_of(const panel::Row& row);

// The least height the panel asks for with this many rows, capped; laid out
// by the table's lengths unless others are given.
float panel_min_height(std::size_t rows, const geometry::Panel& geometry = geometry::table.panel);

std::expected<std::shared_ptr<PanelWindow>, PlatformError> quick_access(const MakePanel& make,
                                                                        const panel::Panel& panel,
                                                                        const PanelStart& start);
void fill(PanelWindow& window, const panel::Panel& panel);
void show_report(PanelWindow& window, const std::optional<report::Report>& report);
void dress_panel(PanelWindow& window, bool dark);

}  // namespace hosts_ui::window
