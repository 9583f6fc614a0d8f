// Checks a screenshot for what a window of the application must show, or
// asks the display whether it has a system tray:
//   window_check panel SHOT LOOK X Y WIDTH HEIGHT ROWS [applied]
//       ROWS: the list's rows in order, each set-on, set-off, line-on or
//       line-off, separated by commas; prints "row N Y" with each row's
//       middle in the screenshot, or "row N hidden" for one the list shows
//       only when scrolled
//   window_check editor SHOT LOOK X Y WIDTH HEIGHT CHOSEN
//   window_check settings SHOT LOOK X Y WIDTH HEIGHT
//   window_check tray        exits with 0 when the display has a system tray
//   window_check place WINDOW
//       prints the window's area on the screen, without a frame, as the
//       shell lines X=, Y=, WIDTH=, HEIGHT=
// LOOK is light or dark. Prints each fault and exits with 1 when there is
// one; 2 for a command line it does not know.

#include <fmt/format.h>

#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "window_check/checks.hpp"
#include "window_check/display.hpp"

namespace {

using window_check::Row;

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<Row>> rows_of(std::string_view text) {
  std::vector<Row> rows;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (word == "set-on")
      rows.push_back(Row::SetOn);
    else if (word == "set-off")
      rows.push_back(Row::SetOff);
    else if (word == "line-on")
      rows.push_back(Row::LineOn);
    else if (word == "line-off")
      rows.push_back(Row::LineOff);
    else
      return std::nullopt;
  }
  return rows;
}

int usage() {
  std::fputs(
      "usage: window_check panel SHOT LOOK X Y WIDTH HEIGHT ROWS [applied]\n"
      "       window_check editor SHOT LOOK X Y WIDTH HEIGHT CHOSEN\n"
      "       window_check settings SHOT LOOK X Y WIDTH HEIGHT\n"
      "       window_check tray\n"
      "       window_check place WINDOW\n",
      stderr);
  return 2;
}

int said(const std::vector<std::string>& faults) {
  for (const auto& fault : faults) fmt::print(stderr, "window_check: {}\n", fault);
  return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "tray") {
    const auto owned = window_check::display_has_tray();
    if (!owned) return said({owned.error()});
    return *owned ? 0 : 1;
  }
  if (words.size() == 2 && words[0] == "place") {
    const auto window = number(words[1]);
    if (!window || *window <= 0) return usage();
    const auto place = window_check::place_of(static_cast<unsigned long>(*window));
    if (!place) return said({place.error()});
    fmt::print("X={}\nY={}\nWIDTH={}\nHEIGHT={}\n", place->x, place->y, place->width, place->height);
    return 0;
  }
  if (words.size() < 7) return usage();
  const std::string_view what = words[0];
  const bool dark = words[2] == "dark";
  if (!dark && words[2] != "light") return usage();
  const auto x = number(words[3]);
  const auto y = number(words[4]);
  const auto width = number(words[5]);
  const auto height = number(words[6]);
  if (!x || !y || !width || !height) return usage();
  const window_check::Rect window{*x, *y, *width, *height};
  const QImage shot(QString::fromLocal8Bit(argv[2]));
  if (shot.isNull()) return said({fmt::format("{} is no picture", words[1])});

  if (what == "panel" && (words.size() == 8 || (words.size() == 9 && words[8] == "applied"))) {
    const auto rows = rows_of(words[7]);
    if (!rows) return usage();
    const auto seen = window_check::check_panel(shot, window, dark, *rows, words.size() == 9);
    for (std::size_t index = 0; index < seen.row_middles.size(); ++index) {
      if (seen.row_middles[index]) {
        fmt::print("row {} {}\n", index, *seen.row_middles[index]);
      } else {
        fmt::print("row {} hidden\n", index);
      }
    }
    return said(seen.faults);
  }
  if (what == "editor" && words.size() == 8) {
    const auto chosen = number(words[7]);
    if (!chosen) return usage();
    return said(window_check::check_editor(shot, window, dark, *chosen));
  }
  if (what == "settings" && words.size() == 7) return said(window_check::check_settings(shot, window, dark));
  return usage();
}
