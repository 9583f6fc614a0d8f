#include "window_check/checks.hpp"

#include <fmt/format.h>

#include <QColor>
#include <cstdlib>
#include <optional>

#include "hosts_base/stop.hpp"
#include "hosts_ui/ink.hpp"

namespace window_check {
namespace {

// The software renderer draws the palette's colours exactly; a little slack
// covers rounding in blending.
constexpr int kSlack = 6;

// Layout of the panel, in logical pixels: header, separator, the list's top
// padding and its rows; the footer's height; where a row's switch and dot lie.
constexpr int kHeader = 34;
constexpr int kListPadding = 4;
constexpr int kRowHeight = 30;
constexpr int kFooter = 34;
constexpr int kSwitchFromRight = 46;  // the switch is 34 wide and 12 from the right
constexpr int kDotFromRight = 20;

// Layout of the settings window: its padding, the left column's width, the
// separator between the columns and where the right column starts.
constexpr int kPadding = 16;
constexpr int kLeftWidth = 300;
constexpr int kColumnSeparator = 332;
constexpr int kRightColumn = 349;
// A section's heading lies within this many pixels under the rule above it.
constexpr int kHeadingBand = 32;

// Layout of the editor: the set pane's width and its list's rows.
constexpr int kSetPane = 250;
constexpr int kFirstSetRow = 30;  // the pane's padding, its heading and the gap under it
constexpr int kSetRowHeight = 40;
constexpr int kSetRowPitch = 42;
constexpr int kSetListLeft = 10;
constexpr int kSetListWidth = 230;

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

PanelSeen check_panel(const QImage& shot, Rect window, bool dark, std::span<const Row> rows, bool applied) {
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
  sample.expect(faults, w / 2, window.height - kFooter - 1, separator, "the line above the footer");

  // The report box, from its strip down the left edge.
  const QRgb strip = ink("success_strong", dark);
  while (kHeader + seen.report_height < window.height &&
         near(*sample.at(1, kHeader + seen.report_height), strip))
    ++seen.report_height;
  if (applied && seen.report_height < 20) {
    faults.push_back("the report box: no applied report under the header (its strip is missing)");
  } else if (applied) {
    sample.expect(faults, w - 4, kHeader + 2, over(ink("success_tint", dark), background),
                  "the report box's background");
  } else if (seen.report_height > 0) {
    faults.push_back("the report box: a report shows where none belongs");
  }
  const int list_top = kHeader + seen.report_height + 1;
  sample.expect(faults, w / 2, list_top - 1, separator, "the line above the list");

  // A report takes its height from the list, which then scrolls: rows
  // under the list's bottom edge are not shown.
  const int list_bottom = window.height - kFooter - 1;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const int top = list_top + kListPadding + kRowHeight * static_cast<int>(index);
    const int middle = top + kRowHeight / 2;
    if (top + kRowHeight > list_bottom) {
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
      sample.expect(faults, w - kDotFromRight, middle, on ? ink("success", dark) : background,
                    what + ", its dot");
    } else {
      sample.expect(faults, 4, middle, surface, what + ", its background");
      // The knob sits at the right of an on switch and at the left of an off one.
      if (on) {
        sample.expect(faults, w - kSwitchFromRight + 8, middle, ink("success", dark), what + ", its switch");
      } else {
        sample.expect(faults, w - kSwitchFromRight + 26, middle, over(ink("fill", dark), surface),
                      what + ", its switch");
      }
    }
  }
  return seen;
}

std::vector<std::string> check_editor(const QImage& shot, Rect window, bool dark, int chosen) {
  std::vector<std::string> faults;
  if (!fits(shot, window)) return {outside(window)};
  const Sampler sample(shot, window);
  const QRgb surface = ink("surface", dark);
  const QRgb highlight = over(ink("accent_tint", dark), surface);
  sample.expect(faults, 4, window.height / 2, surface, "the set pane");
  sample.expect(faults, kSetPane + 8, window.height - 8, ink("window_background", dark),
                "the chosen set's pane");

  // The highlighted rows, as runs down a column of the set list right of
  // the names and left of the remove buttons.
  const int column = kSetListLeft + kSetListWidth - 40;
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
  if (std::abs(height - kSetRowHeight) > 2) {
    faults.push_back(
        fmt::format("the set list: the highlight is {} high, not a row's {}", height, kSetRowHeight));
  }
  // The rows start under the pane's heading, whose height the font decides
  // within a few pixels; half a row's pitch covers it.
  const int row = (top - kFirstSetRow + kSetRowPitch / 2) / kSetRowPitch;
  if (row != chosen) {
    faults.push_back(
        fmt::format("the set list: row {} is highlighted (its top at {}), not row {}", row, top, chosen));
  }
  return faults;
}

std::vector<std::string> check_settings(const QImage& shot, Rect window, bool dark) {
  std::vector<std::string> faults;
  if (!fits(shot, window)) return {outside(window)};
  const Sampler sample(shot, window);
  const QRgb background = ink("window_background", dark);
  const QRgb separator = over(ink("separator", dark), background);
  const int bottom = window.height - kPadding;

  for (const int y : {kPadding + 1, window.height / 2, bottom - 2}) {
    sample.expect(faults, kColumnSeparator, y, separator, "the line between the columns");
  }

  // A rule is a row of separator colour across the whole column.
  const auto rules_of = [&](int left, int right) {
    std::vector<int> found;
    for (int y = kPadding; y < bottom; ++y) {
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

  const auto left_rules = rules_of(kPadding, kPadding + kLeftWidth);
  const auto right_rules = rules_of(kRightColumn, window.width - kPadding);
  if (left_rules.size() != 2) {
    faults.push_back(
        fmt::format("the left column: {} rules between sections where 2 belong", left_rules.size()));
  }
  if (right_rules.size() != 1) {
    faults.push_back(
        fmt::format("the right column: {} rules between sections where 1 belongs", right_rules.size()));
  }
  heading_at(kPadding, kPadding, "the left column's first section");
  heading_at(kRightColumn, kPadding, "the right column's first section");
  if (!right_rules.empty())
    heading_at(kRightColumn, right_rules.front() + 1, "the right column's last section");
  return faults;
}

}  // namespace window_check
