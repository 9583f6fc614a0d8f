// The panel's window helpers.

#include <algorithm>

#include "hosts_ui/panel_window.hpp"

namespace hosts_ui::window {

namespace {

// The first bytes of the breaks below: "\u0085" starts with 0xc2, "\u2028"
// and "\u2029" with 0xe2. A run of other bytes is copied whole.
bool may_start_a_break(char c) {
  switch (static_cast<unsigned char>(c)) {
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0xc2:
    case 0xe2:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string on_one_line(std::string_view text) {
  static constexpr std::string_view breaks[] = {"\r\n", "\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto plain = static_cast<std::size_t>(std::ranges::find_if(text, may_start_a_break) - text.begin());
    shown.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) break;
    const auto found =
        std::ranges::find_if(breaks, [&](std::string_view mark) { return text.starts_with(mark); });
    if (found == std::end(breaks)) {
      shown += text.front();
      text.remove_prefix(1);
      continue;
    }
    shown += "\u21b5";
    text.remove_prefix(found->size());
  }
  return shown;
}

PanelRow row_of(const panel::Row& row) {
  return {.text = on_one_line(row.text), .detail = on_one_line(row.detail), .kind = row.kind, .on = row.on};
}

float panel_min_height(std::size_t rows, const geometry::Panel& geometry) {
  // The rows with the list's padding, then the bars and their lines; beyond
  // the cap the list scrolls instead.
  const float height = geometry.list(rows) + geometry.frame();
  return std::min(height, geometry.cap);
}

std::expected<std::shared_ptr<PanelWindow>, PlatformError> quick_access(const MakePanel& make,
                                                                        const panel::Panel& panel,
                                                                        const PanelStart& start) {
  auto made = make();
  if (!made) return made;
  PanelWindow& window = **made;
  fill(window, panel);
  window.set_report_kind(report::no_report);
  window.set_window_width(geometry::table.panel.width);
  window.set_pinned(start.pinned);
  window.set_pin_available(!start.notice);
  window.set_notice(on_one_line(start.notice.value_or("")));
  return made;
}

void fill(PanelWindow& window, const panel::Panel& panel) {
  std::vector<PanelRow> rows;
  rows.reserve(panel.rows.size());
  for (const auto& row : panel.rows) rows.push_back(row_of(row));
  window.set_rows(rows);
  window.set_summary(panel.summary);
  window.set_window_min_height(panel_min_height(panel.rows.size()));
}

void show_report(PanelWindow& window, const std::optional<report::Report>& report) {
  // Without a report only the kind changes: the box hides, and the old
  // heading and lines stay behind it unseen.
  if (!report) {
    window.set_report_kind(report::no_report);
    return;
  }
  window.set_report_kind(static_cast<int>(report->kind));
  window.set_report_heading(report->heading);
  std::vector<std::string> lines;
  lines.reserve(report->complaints.size());
  for (const auto& complaint : report->complaints) lines.push_back(on_one_line(report::written(complaint)));
  window.set_report_lines(std::move(lines));
}

void dress_panel(PanelWindow& window, bool dark) {
  window.set_dark(dark);
}

}  // namespace hosts_ui::window
