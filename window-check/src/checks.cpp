#include "window_check/checks.hpp"

#include <fmt/format.h>

#include <QColor>
#include <cstdlib>
#include <optional>

#include "hosts_base/stop.hpp"
#include "hosts_ui/geometry.hpp"
#include "hosts_ui/ink.hpp"

namespace window_check {
namespace {

// The software renderer draws the palette's colours exactly; a little slack
// covers rounding in blending.
constexpr int kSlack = 6;

// A section's heading lies within this many pixels under the rule above it.
constexpr int kHeadingBand = 32;
// The editor's pane heading, 11-pixel bold text, within a few pixels.
constexpr int kPaneHeading = 14;

// A length of the windows' geometry, which the checks read in whole pixels.
int px(float length) {
  return static_cast<int>(length);
}

QRgb ink(std::string_view name, bool dark) {
  const auto colour = hosts_ui::ink::colour(name, dark);
  if (!colour) hosts_base::stop("a colour of the palette");
  return qRgba(colour->red, colour->green, colour->blue, colour->alpha);
}

// A colour of the palette as it shows over an opaque colour beneath.
QRgb over(QRgb top, QRgb under) {
  const int alpha = qAlpha(top);
  const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
  return qRgb(mix(qRed(top), qRed(under)), mix(qGreen(top), qGreen(under)), mix(qBlue(top), qBlue(under)));
}

bool near(QRgb a, QRgb b, int slack = kSlack) {
  return std::abs(qRed(a) - qRed(b)) <= slack && std::abs(qGreen(a) - qGreen(b)) <= slack &&
         std::abs(qBlue(a) - qBlue(b)) <= slack;
}

// Clearly apart from the background: where text or a control is drawn.
bool inked(QRgb a, QRgb background) {
  return !near(a, background, 40);
}

std::string name_of(QRgb colour) {
  return QColor(colour).name().toStdString();
}

class Sampler {
 public:
  Sampler(const QImage& shot, Rect window) : shot_(shot), window_(window) {}

  // The pixel at this place of the window, or nothing outside the screenshot.
  std::optional<QRgb> at(int x, int y) const {
    const int sx = window_.x + x;
    const int sy = window_.y + y;
    if (sx < 0 || sy < 0 || sx >= shot_.width() || sy >= shot_.height()) return std::nullopt;
    return shot_.pixel(sx, sy);
  }

  // Says what is wrong when the pixel is not the wanted colour.
  void expect(std::vector<std::string>& faults, int x, int y, QRgb wanted, std::string_view what) const {
    const auto seen = at(x, y);
    if (!seen) {
      faults.push_back(fmt::format("{}: ({}, {}) of the window lies outside the screenshot", what, x, y));
    } else if (!near(*seen, wanted)) {
      faults.push_back(fmt::format("{}: {} at ({}, {}) of the window, where {} belongs", what, name_of(*seen),
                                   x, y, name_of(wanted)));
    }
  }

 private:
  const QImage& shot_;
  Rect window_;
};

bool fits(const QImage& shot, Rect window) {
  return window.width > 0 && window.height > 0 && window.x >= 0 && window.y >= 0 &&
         window.x + window.width <= shot.width() && window.y + window.height <= shot.height();
}

std::string outside(Rect window) {
  return fmt::format("the window {}x{} at ({}, {}) does not lie within the screenshot", window.width,
                     window.height, window.x, window.y);
}

}  // namespace

PanelSeen check_panel(const QImage& shot, Rect window, bool dark, std::span<const Row> rows, bool applied,
                      const hosts_ui::geometry::Panel& lengths) {
  // Where the panel's layout puts things: the bars, the list's top padding
  // and its rows; a row's switch, which ends at the row's right padding,
  // sampled on its track beside the knob, and the middle of a set row's dot.
  const hosts_ui::geometry::Switch& on_off = hosts_ui::geometry::table.on_off;
  const int bar = px(lengths.bar);
  const int line = px(lengths.line);
  const int row_height = px(lengths.row);
  const int switch_from_right = px(lengths.row_right + on_off.width);
  const int track_when_on = px((on_off.width - on_off.knob_inset - on_off.knob) / 2);
  const int track_when_off = px((on_off.knob_inset + on_off.knob + on_off.width) / 2);
  const int dot_from_right = px(lengths.row_right + on_off.width - lengths.dot_x - lengths.dot / 2);
  PanelSeen seen;
  auto& faults = seen.faults;
  if (!fits(shot, window)) {
    faults.push_back(outside(window));
    return seen;
  }
  const Sampler sample(shot, window);
  const QRgb background = ink("window_background", dark);
  const QRgb surface = ink("surface", dark);
  const QRgb separator = over(ink("separator", dark), background);
  const int w = window.width;

  sample.expect(faults, 2, 2, surface, "the header");
  sample.expect(faults, 2, window.height - 2, surface, "the footer");
  sample.expect(faults, w / 2, window.height - bar - line, separator, "the line above the footer");

  // The report box, from its strip down the left edge.
  const QRgb strip = ink("success_strong", dark);
  while (bar + seen.report_height < window.height && near(*sample.at(1, bar + seen.report_height), strip))
    ++seen.report_height;
  if (applied && seen.report_height < 20) {
    faults.push_back("the report box: no applied report under the header (its strip is missing)");
  } else if (applied) {
    sample.expect(faults, w - 4, bar + 2, over(ink("success_tint", dark), background),
                  "the report box's background");
  } else if (seen.report_height > 0) {
    faults.push_back("the report box: a report shows where none belongs");
  }
  const int list_top = bar + seen.report_height + line;
  sample.expect(faults, w / 2, list_top - 1, separator, "the line above the list");

  // A report takes its height from the list, which then scrolls: rows
  // under the list's bottom edge are not shown.
  const int list_bottom = window.height - bar - line;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const int top = list_top + px(lengths.list_top) + row_height * static_cast<int>(index);
    const int middle = top + row_height / 2;
    if (top + row_height > list_bottom) {
      seen.row_middles.push_back(std::nullopt);
      continue;
    }
    seen.row_middles.push_back(window.y + middle);
    const Row row = rows[index];
    const bool set = row == Row::SetOn || row == Row::SetOff;
    const bool on = row == Row::SetOn || row == Row::LineOn;
    const std::string what =
        fmt::format("row {} ({} {})", index, set ? "a set," : "a line,", on ? "on" : "off");
    if (set) {
      sample.expect(faults, 4, middle, background, what + ", its background");
      sample.expect(faults, w - dot_from_right, middle, on ? ink("success", dark) : background,
                    what + ", its dot");
    } else {
      sample.expect(faults, 4, middle, surface, what + ", its background");
      // The knob sits at the right of an on switch and at the left of an off one.
      if (on) {
        sample.expect(faults, w - switch_from_right + track_when_on, middle, ink("success", dark),
                      what + ", its switch");
      } else {
        sample.expect(faults, w - switch_from_right + track_when_off, middle, over(ink("fill", dark), surface),
                      what + ", its switch");
      }
    }
  }
  return seen;
}

std::vector<std::string> check_editor(const QImage& shot, Rect window, bool dark, int chosen,
                                      const hosts_ui::geometry::Editor& lengths) {
  // The set pane and its list's rows, which start under the pane's padding,
  // its heading and the gap under it.
  const int set_pane = px(lengths.set_pane);
  const int first_set_row = px(lengths.pane_padding) + kPaneHeading + px(lengths.pane_spacing);
  const int set_row_height = px(lengths.set_row);
  const int set_row_pitch = px(lengths.set_row_pitch());
  std::vector<std::string> faults;
  if (!fits(shot, window)) return {outside(window)};
  const Sampler sample(shot, window);
  const QRgb surface = ink("surface", dark);
  const QRgb highlight = over(ink("accent_tint", dark), surface);
  sample.expect(faults, 4, window.height / 2, surface, "the set pane");
  sample.expect(faults, set_pane + 8, window.height - 8, ink("window_background", dark),
                "the chosen set's pane");

  // The highlighted rows, as runs down a column of the set list right of
  // the names and left of the remove buttons.
  const int column = px(lengths.pane_padding + lengths.set_list_width()) - 40;
  std::vector<std::pair<int, int>> runs;  // top, height
  for (int y = 0; y < window.height; ++y) {
    if (!near(*sample.at(column, y), highlight)) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == y) {
      ++runs.back().second;
    } else {
      runs.emplace_back(y, 1);
    }
  }
  if (runs.size() != 1) {
    faults.push_back(fmt::format("the set list: {} highlighted rows where one belongs", runs.size()));
    return faults;
  }
  const auto [top, height] = runs.front();
  if (std::abs(height - set_row_height) > 2) {
    faults.push_back(
        fmt::format("the set list: the highlight is {} high, not a row's {}", height, set_row_height));
  }
  // The rows start under the pane's heading, whose height the font decides
  // within a few pixels; half a row's pitch covers it.
  const int row = (top - first_set_row + set_row_pitch / 2) / set_row_pitch;
  if (row != chosen) {
    faults.push_back(
        fmt::format("the set list: row {} is highlighted (its top at {}), not row {}", row, top, chosen));
  }
  return faults;
}

std::vector<std::string> check_settings(const QImage& shot, Rect window, bool dark,
                                        const hosts_ui::geometry::Settings& lengths) {
  // The padding around the columns, the left column's width, the line
  // between the columns and where the right column starts.
  const int padding = px(lengths.padding);
  const int left_width = px(lengths.left_column);
  const int column_separator = px(lengths.separator_x());
  const int right_column = px(lengths.right_column_x());
  std::vector<std::string> faults;
  if (!fits(shot, window)) return {outside(window)};
  const Sampler sample(shot, window);
  const QRgb background = ink("window_background", dark);
  const QRgb separator = over(ink("separator", dark), background);
  const int bottom = window.height - padding;

  for (const int y : {padding + 1, window.height / 2, bottom - 2}) {
    sample.expect(faults, column_separator, y, separator, "the line between the columns");
  }

  // A rule is a row of separator colour across the whole column.
  const auto rules_of = [&](int left, int right) {
    std::vector<int> found;
    for (int y = padding; y < bottom; ++y) {
      bool rule = true;
      for (const int x : {left + 1, (left + right) / 2, right - 2})
        rule = rule && near(*sample.at(x, y), separator);
      if (rule && (found.empty() || found.back() != y - 1)) found.push_back(y);
    }
    return found;
  };
  // A heading leaves ink in the band where it must stand, at its column's left.
  const auto heading_at = [&](int left, int top, std::string_view what) {
    for (int y = top; y < top + kHeadingBand && y < window.height; ++y) {
      for (int x = left; x < left + 120; ++x) {
        if (inked(*sample.at(x, y), background)) return;
      }
    }
    faults.push_back(fmt::format("{}: no heading", what));
  };

  const auto left_rules = rules_of(padding, padding + left_width);
  const auto right_rules = rules_of(right_column, window.width - padding);
  if (left_rules.size() != 2) {
    faults.push_back(
        fmt::format("the left column: {} rules between sections where 2 belong", left_rules.size()));
  }
  if (right_rules.size() != 1) {
    faults.push_back(
        fmt::format("the right column: {} rules between sections where 1 belongs", right_rules.size()));
  }
  heading_at(padding, padding, "the left column's first section");
  heading_at(right_column, padding, "the right column's first section");
  if (!right_rules.empty())
    heading_at(right_column, right_rules.front() + 1, "the right column's last section");
  return faults;
}

}  // namespace window_check
