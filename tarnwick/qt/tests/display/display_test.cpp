// The real application on a virtual display with a window manager, against
// the real helper in the private sandbox: the panel drops under the status
// item, frameless and above others; a click on a set row changes the
// sandbox's hosts file and the report box shows an applied report; a click
// on another window takes the unpinned panel away, not the pinned one; the
// menu's Quit ends the application with status 0.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>

#include "display/on_display.hpp"
#include "hosts_tray/placement.hpp"
#include "hosts_ui/ink.hpp"
#include "hosts_ui/panel_window.hpp"

namespace tarnwick_display {
namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;

// "KEY=value" lines, as xdotool's --shell form gives them.
int value_of(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(key + "=")) return std::stoi(line.substr(key.size() + 1));
  }
  return -1;
}

std::string line_of(const std::string& facts, const std::string& key) {
  std::istringstream lines(facts);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(key + " ") || line == key) return line;
  }
  return {};
}

QColor ink(const char* name) {
  const auto colour = hosts_ui::ink::colour(name, false);
  return colour ? QColor(colour->red, colour->green, colour->blue) : QColor();
}

TEST(Display, ThePanelUnderTheStatusItemAndAPressThroughTheHelper) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(
      display.run({"/bin/bash", SANDBOX_SCRIPT, "/bin/sh", DISPLAY_SCRIPT, BUNDLE_PROGRAMS, TEST_TOOLS}));
  const fs::path out = display.out();

  // Placed under the icon as the placement rules say, on the 1440 by 900 screen.
  std::istringstream icon_words(read_file(out / "icon"));
  hosts_tray::placement::Rect icon;
  icon_words >> icon.x >> icon.y >> icon.width >> icon.height;
  const float least_height = hosts_ui::window::panel_min_height(5);  // two sets, three lines
  const hosts_tray::placement::Screen screen{{0, 0, 1440, 900}, {0, 0, 1440, 900}};
  const auto place = hosts_tray::placement::under_the_icon(icon, {320, least_height}, std::span(&screen, 1));
  const std::string geometry = read_file(out / "shown-geometry");
  EXPECT_EQ(value_of(geometry, "X"), static_cast<int>(place.x)) << geometry;
  EXPECT_EQ(value_of(geometry, "Y"), static_cast<int>(place.y)) << geometry;
  EXPECT_EQ(value_of(geometry, "WIDTH"), 320) << geometry;
  EXPECT_EQ(value_of(geometry, "HEIGHT"), static_cast<int>(least_height)) << geometry;

  // Frameless, a tool window without a taskbar entry, and floating.
  const std::string shown = read_file(out / "shown-facts");
  EXPECT_EQ(line_of(shown, "decorations"), "decorations 0") << shown;
  EXPECT_NE(line_of(shown, "type").find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << shown;
  EXPECT_NE(line_of(shown, "state").find("_NET_WM_STATE_ABOVE"), std::string::npos) << shown;

  // The click on the first row switched Dev on in the sandbox's hosts file.
  const std::string hosts = read_file(out / "hosts-applied");
  EXPECT_NE(hosts.find("\n127.0.0.1 api.example.test\n10.0.0.14 db.example.test\n"), std::string::npos)
      << hosts;
  EXPECT_EQ(hosts.rfind(read_file(out / "hosts-before"), 0), 0u) << "the text before the block stays";
  const std::string journal = read_file(out / "tarnwick.log");
  EXPECT_NE(journal.find("Z press on set 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Z Applied\n"), std::string::npos) << journal;

  // The report box under the header shows the applied look: its strip in the success colour.
  const QImage applied(QString::fromStdString((out / "applied.png").string()));
  ASSERT_FALSE(applied.isNull());
  const QColor strip = applied.pixelColor(static_cast<int>(place.x) + 1, static_cast<int>(place.y) + 40);
  EXPECT_EQ(strip.name().toStdString(), ink("success_strong").name().toStdString());

  EXPECT_EQ(read_file(out / "unpinned-after-click"), "IsUnMapped\n");
  const std::string pinned = read_file(out / "pinned-facts");
  EXPECT_EQ(line_of(pinned, "map"), "map IsViewable") << pinned;
  EXPECT_NE(line_of(pinned, "state").find("_NET_WM_STATE_ABOVE"), std::string::npos) << pinned;

  EXPECT_EQ(read_file(out / "quit-status"), "0\n") << "the menu's Quit";
}

// The two-step removal from the settings window with the real helper
// answering: the hosts file as before the first change, the store gone, the
// three steps done; closing the window ends the application with status 0,
// and a new start finds the helper not registered.
TEST(Display, TheRemovalTakesEverythingBackAndTheApplicationLeaves) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(
      display.run({"/bin/bash", SANDBOX_SCRIPT, "/bin/sh", REMOVAL_DISPLAY_SCRIPT, BUNDLE_PROGRAMS, TEST_TOOLS}));
  const fs::path out = display.out();

  ASSERT_NE(read_file(out / "hosts-applied"), read_file(out / "hosts-before")) << "the press changed it";
  EXPECT_EQ(read_file(out / "hosts-after"), read_file(out / "hosts-before"));
  EXPECT_EQ(read_file(out / "store-after"), "gone\n");
  const std::string said = read_file(out / "app.stderr");
  EXPECT_NE(said.find("removal: putting the system file back and removing what was kept: done; unregistering "
                      "the helper: done; forgetting the sets, the settings and the journal: done\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Z removed, and leaving\n"), std::string::npos) << said;
  EXPECT_EQ(read_file(out / "leave-status"), "0\n");
  const std::string registered = read_file(out / "register");
  EXPECT_EQ(registered.rfind("before: Missing\nafter:  Ready\n", 0), 0u) << registered;
}

}  // namespace
}  // namespace tarnwick_display
