// The panel and the status item as a person meets them, on a virtual display
// with a window manager and a tray, with real pointer clicks: a refused sets
// file and an explanation shown whole with the footer in reach; a
// double-click and a click during a held press acting on the row aimed at;
// the menu on a right click whatever the panel does; a tray that comes up
// late; a second start; texts of any script on their one line.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/on_display.hpp"
#include "hosts_tray/placement.hpp"
#include "hosts_ui/ink.hpp"
#include "hosts_ui/panel_window.hpp"

namespace tarnwick_display {
namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;

struct Geometry {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
};

// xdotool's --shell lines: X=, Y=, WIDTH=, HEIGHT=.
Geometry geometry_of(const std::string& text) {
  Geometry found;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") found.x = value;
    if (key == "Y") found.y = value;
    if (key == "WIDTH") found.width = value;
    if (key == "HEIGHT") found.height = value;
  }
  return found;
}

QColor ink(const char* name) {
  const auto colour = hosts_ui::ink::colour(name, false);
  return colour ? QColor(colour->red, colour->green, colour->blue) : QColor();
}

std::string name_of(const QColor& colour) {
  return colour.name().toStdString();
}

// A story of as_a_person.sh with this sets file; what it left.
fs::path play(const OnDisplay& display, const std::string& story, const std::string& sets) {
  hosts_testing::write_file(display.home() / "Library/Application Support/Tarnwick/sets", sets);
  display.run(
      {"/bin/bash", SANDBOX_SCRIPT, "/bin/sh", AS_A_PERSON_SCRIPT, BUNDLE_PROGRAMS, TEST_TOOLS, story});
  // Kept for a person to look at.
  const fs::path kept = fs::path(TEST_PICTURES) / story;
  std::error_code ec;
  fs::remove_all(kept, ec);
  fs::create_directories(kept, ec);
  fs::copy(display.out(), kept, fs::copy_options::recursive, ec);
  return display.out();
}

QImage picture(const fs::path& file) {
  QImage image(QString::fromStdString(file.string()));
  EXPECT_FALSE(image.isNull()) << file;
  return image.convertToFormat(QImage::Format_RGB32);
}

// The footer lies inside the window, under its separator, and a box ends
// above the list area of `list` points with its bottom padding clear of
// text: what it says is whole, not cut by the window's edge.
void footer_and_whole_box(const QImage& screen, const Geometry& at, int list) {
  const int bottom = at.y + at.height;
  EXPECT_EQ(name_of(screen.pixelColor(at.x + 5, bottom - 5)), name_of(ink("surface"))) << "the footer";
  // The separator's ink is translucent: the lower line, under the list,
  // shows what the upper one looks like.
  const QColor line = screen.pixelColor(at.x + 5, bottom - 35);
  EXPECT_NE(name_of(line), name_of(ink("surface")));
  EXPECT_NE(name_of(line), name_of(ink("window_background")));
  EXPECT_EQ(name_of(screen.pixelColor(at.x + 5, bottom - 36)), name_of(ink("window_background")))
      << "the list";
  const int box_end = bottom - 35 - list - 1;  // the upper separator line
  EXPECT_EQ(name_of(screen.pixelColor(at.x + 5, box_end)), name_of(line));
  const QColor band = screen.pixelColor(at.x + 100, box_end - 1);
  EXPECT_NE(name_of(band), name_of(ink("window_background"))) << "a box stands above the list";
  for (int y = box_end - 7; y < box_end; ++y) {
    for (int x = at.x + 14; x < at.x + at.width - 12; ++x) {
      ASSERT_EQ(name_of(screen.pixelColor(x, y)), name_of(band))
          << "text in the box's bottom padding at " << x << ", " << y << ": the text goes on below";
    }
  }
  bool text = false;
  for (int y = at.y + 34; y < box_end - 7 && !text; ++y) {
    for (int x = at.x + 14; x < at.x + at.width - 12 && !text; ++x) text = screen.pixelColor(x, y) != band;
  }
  EXPECT_TRUE(text) << "the box says something";
}

TEST(AsAPerson, ARefusedSetsFileIsToldWholeWithTheFooterInReach) {
  const OnDisplay display;
  const fs::path out = play(display, "refused", "version = 1\n[[sets]\nname = \"Dev\"\n");
  const Geometry at = geometry_of(read_file(out / "refused-geometry"));
  EXPECT_GT(at.height, 82) << "the panel grew for the refusal";
  EXPECT_LT(at.height, 520);
  footer_and_whole_box(picture(out / "refused.png"), at, 12);
  EXPECT_EQ(read_file(out / "editor"), "opened\n") << "Editor in the footer";
}

TEST(AsAPerson, TheExplanationOfTheHelperLeavesTheOnlyRowAndTheFooterInReach) {
  const OnDisplay display;
  const fs::path out =
      play(display, "explained", "version = 1\n\n[[sets]]\nid = 1\nname = \"Empty\"\nentries = []\n");
  const Geometry at = geometry_of(read_file(out / "explained-geometry"));
  EXPECT_GT(at.height, 112);
  footer_and_whole_box(picture(out / "explained.png"), at, 42);
  const std::string journal = read_file(out / "tarnwick.log");
  EXPECT_NE(journal.find("step Register"), std::string::npos) << "the row, pressed again\n" << journal;
}

TEST(AsAPerson, EveryClickActsOnTheRowItWasAimedAt) {
  const OnDisplay display;
  const fs::path out = play(display, "double-clicks", kSets);
  std::istringstream lines(read_file(out / "presses"));
  std::vector<std::string> presses;
  for (std::string line; std::getline(lines, line);) presses.push_back(line);
  // The double-click on the line: one press, the second click came while
  // the report moved the rows. The double-click on the set: once or twice.
  // The click during the held press: dropped. Then the last press.
  ASSERT_GE(presses.size(), 4u) << read_file(out / "presses");
  ASSERT_LE(presses.size(), 5u) << read_file(out / "presses");
  EXPECT_EQ(presses.front(), "press on set 0, line 1");
  for (std::size_t i = 1; i + 2 < presses.size(); ++i) EXPECT_EQ(presses[i], "press on set 0");
  EXPECT_EQ(presses[presses.size() - 2], "press on set 1, line 0");
  EXPECT_EQ(presses.back(), "press on set 1");

  // Dev's two lines stand alike, as only whole-set presses followed the
  // first; Staging's line is on again.
  const std::string hosts = read_file(out / "hosts-after");
  const bool api = hosts.find("\n127.0.0.1 api.example.test\n") != std::string::npos;
  const bool db = hosts.find("\n10.0.0.14 db.example.test\n") != std::string::npos;
  EXPECT_EQ(api, db) << hosts;
  EXPECT_EQ(api, presses.size() == 5) << hosts;
  EXPECT_NE(hosts.find("\n203.0.113.7 shop.example.test\n"), std::string::npos) << hosts;
}

TEST(AsAPerson, ARightClickOpensTheMenuWhateverThePanelDoes) {
  const OnDisplay display;
  const fs::path out = play(display, "menu", kSets);
  EXPECT_EQ(read_file(out / "menus"),
            "hidden opened\nshown opened\npinned opened\npinned panel IsViewable\n");
  EXPECT_EQ(read_file(out / "quit-status"), "0\n");
}

TEST(AsAPerson, ATrayThatComesUpLateGetsTheStatusItem) {
  const OnDisplay display;
  const fs::path out = play(display, "late-tray", kSets);
  std::istringstream icon_words(read_file(out / "icon"));
  hosts_tray::placement::Rect icon;
  icon_words >> icon.x >> icon.y >> icon.width >> icon.height;
  const hosts_tray::placement::Screen screen{{0, 0, 1440, 900}, {0, 0, 1440, 900}};
  const auto place = hosts_tray::placement::under_the_icon(icon, {320, hosts_ui::window::panel_min_height(5)},
                                                           std::span(&screen, 1));
  const Geometry at = geometry_of(read_file(out / "late-geometry"));
  EXPECT_EQ(at.x, static_cast<int>(place.x));
  EXPECT_EQ(at.y, static_cast<int>(place.y));
  const std::string journal = read_file(out / "tarnwick.log");
  const auto waits = journal.find("there is no system tray yet");
  ASSERT_NE(waits, std::string::npos) << journal;
  EXPECT_EQ(journal.find("there is no system tray yet", waits + 1), std::string::npos) << "said once";
  EXPECT_NE(journal.find("the status item is shown", waits), std::string::npos) << journal;
}

TEST(AsAPerson, ASecondStartDropsTheRunningOnesPanelAndEnds) {
  const OnDisplay display;
  const fs::path out = play(display, "second-start", kSets);
  EXPECT_EQ(read_file(out / "second-status"), "0\n") << read_file(out / "second.err");
  EXPECT_EQ(read_file(out / "second.out"), "Tarnwick is already running; its panel is shown.\n");
  EXPECT_EQ(read_file(out / "docked"), "1\n") << "one status item";
  const std::string journal = read_file(out / "tarnwick.log");
  const auto started = journal.find("Z started, ");
  ASSERT_NE(started, std::string::npos) << journal;
  EXPECT_EQ(journal.find("Z started, ", started + 1), std::string::npos) << "one start ran\n" << journal;
  EXPECT_NE(journal.find("another start asked for the panel"), std::string::npos) << journal;
}

TEST(AsAPerson, TextsOfAnyScriptStartAtTheLeftOnTheirOneLine) {
  const OnDisplay display;
  const fs::path out = play(
      display, "texts",
      "version = 1\n\n"
      "[[sets]]\nid = 1\nname = \"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\"\n"
      "entries = [\n    { on = true, line = \"# \u05e9\u05e8\u05ea \u05d1\u05d3\u05d9\u05e7\u05d4\" },\n]\n\n"
      "[[sets]]\nid = 2\nname = \"Two\\nlines\"\n"
      "entries = [\n    { on = false, line = \"# one\\nand two\" },\n]\n");
  const Geometry at = geometry_of(read_file(out / "geometry"));
  EXPECT_EQ(at.height, 4 * 30 + 82) << "four rows of 30";
  const QImage screen = picture(out / "texts.png");
  const int insets[] = {12, 22, 12, 22};
  for (int row = 0; row < 4; ++row) {
    const int top = at.y + 35 + 4 + 30 * row;
    const QColor background = screen.pixelColor(at.x + 3, top + 3);
    int first = -1;
    int highest = top + 30;
    int lowest = top - 1;
    // The text's own cell: the switch and the dot stand right of it.
    for (int x = at.x; x < at.x + 200; ++x) {
      for (int y = top; y < top + 30; ++y) {
        if (screen.pixelColor(x, y) == background) continue;
        if (first < 0) first = x - at.x;
        highest = std::min(highest, y);
        lowest = std::max(lowest, y);
      }
    }
    EXPECT_GE(first, insets[row]) << "row " << row;
    EXPECT_LE(first, insets[row] + 3) << "row " << row << " starts at the left inset";
    EXPECT_LE(lowest - highest, 16) << "row " << row << " is one line";
  }
}

}  // namespace
}  // namespace tarnwick_display
