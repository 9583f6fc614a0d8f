// Left and right clicks on the status item through a scripted desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts_tray/status_item.hpp"

namespace hosts_tray::status_item {
namespace {

using placement::Rect;

// Runs clicks through `Clicks` against a recording panel and a scripted desktop, then compares
// what each one recorded. `Clicks` owns the panel, so the panel writes to a log the test holds by
// reference; each test declares the log and the desktop before `clicks`, so both outlive it.
// `show_at` and `hide` flip `visible`, and `is_visible` reports it back, so a later click meets
// the state the earlier one left. The order of clicks within a test therefore matters.
struct Panel : shell::Panel {
  std::vector<std::string>& log;
  bool visible = false;
  explicit Panel(std::vector<std::string>& to) : log(to) {}
  void show_at(const Rect& place) override {
    visible = true;
    // The casts drop any fraction, so an entry reads "show_at 1120 28" and can be compared as
    // plain text.
    log.push_back("show_at " + std::to_string(static_cast<int>(place.x)) + " " +
                  std::to_string(static_cast<int>(place.y)));
  }
  void hide() override {
    visible = false;
    log.push_back("hide");
  }
  bool is_visible() const override { return visible; }
  void set_above_others(bool) override {}
  placement::Size size() const override { return {320, 292}; }
};

struct ScriptedDesktop : Desktop {
  std::optional<Rect> where = Rect{1400, 0, 24, 24};
  std::vector<std::vector<menu::Item>> menus;
  std::optional<Rect> icon() const override { return where; }
  std::vector<placement::Screen> screens() const override {
    // The second rectangle starts 25 down and, like the first, ends at 900.
    return {{{0, 0, 1440, 900}, {0, 25, 1440, 875}}};
  }
  void open_menu(const std::vector<menu::Item>& items) override { menus.push_back(items); }
};

TEST(StatusItem, ALeftClickTogglesThePanelUnderTheIcon) {
  std::vector<std::string> log;
  std::vector<shell::Chosen> chosen;
  ScriptedDesktop desktop;
  Clicks clicks(
      std::make_unique<Panel>(log), [&](shell::Chosen c) { chosen.push_back(c); }, desktop);
  clicks.clicked(Button::Left);
  clicks.clicked(Button::Left);
  desktop.where = std::nullopt;
  clicks.clicked(Button::Left);
  // Centred under the icon, the panel would start at 1400 + 12 - 160 = 1252, but 320 wide on a
  // 1440 screen it can start no further right than 1120. Its top is the icon's bottom, 24, plus a
  // gap of 4.
  EXPECT_EQ(log, (std::vector<std::string>{"show_at 1120 28", "hide", "show_at 0 28"}));
  EXPECT_TRUE(desktop.menus.empty());
  EXPECT_TRUE(chosen.empty());
}

TEST(StatusItem, ARightClickOpensTheMenuAndItsChoicesReachTheHandler) {
  std::vector<std::string> log;
  std::vector<shell::Chosen> chosen;
  ScriptedDesktop desktop;
  Clicks clicks(
      std::make_unique<Panel>(log), [&](shell::Chosen c) { chosen.push_back(c); }, desktop);
  clicks.clicked(Button::Right);
  // Stops the test here if no menu came, since `menus[0]` below would read past an empty vector.
  ASSERT_EQ(desktop.menus.size(), 1u);
  EXPECT_EQ(desktop.menus[0], menu::build(false, {}));
  // Each item is chosen once in menu order; exactly three calls may reach the handler, however
  // many items the menu holds.
  for (const auto& item : desktop.menus[0]) clicks.chose(item);
  EXPECT_EQ(chosen, (std::vector<shell::Chosen>{shell::Chosen::Editor, shell::Chosen::Settings,
                                                shell::Chosen::Quit}));
  EXPECT_TRUE(log.empty()) << "the menu leaves the panel alone";
}

TEST(StatusItem, TheMenuTakesAwayAShownPanelOnlyWhenItIsNotKeptOpen) {
  struct Kept : Panel {
    bool kept = false;
    using Panel::Panel;
    bool kept_open() const override { return kept; }
  };
  std::vector<std::string> log;
  ScriptedDesktop desktop;
  auto owned = std::make_unique<Kept>(log);
  // Taken before the move: the panel stays at the same heap address, so the test can still switch
  // `kept` once `clicks` owns it.
  Kept& panel = *owned;
  Clicks clicks(
      std::move(owned), [](shell::Chosen) {}, desktop);
  clicks.clicked(Button::Left);
  panel.kept = true;
  clicks.clicked(Button::Right);
  panel.kept = false;
  clicks.clicked(Button::Right);
  clicks.clicked(Button::Right);
  // The first right click finds the panel kept and leaves it, the second hides it, and the third
  // finds it hidden already and logs nothing. Each of the three still opens a menu.
  EXPECT_EQ(log, (std::vector<std::string>{"show_at 1120 28", "hide"}));
  EXPECT_EQ(desktop.menus.size(), 3u);
}

// A tray of the desktop's bus does not say where its icon is: the panel
// drops at the pointer, kept on the screen's visible part.
struct PointedDesktop : ScriptedDesktop {
  std::optional<Rect> at;
  std::optional<Rect> pointer() const override { return at; }
};

TEST(StatusItem, WithoutTheIconsPlaceThePanelDropsAtThePointer) {
  std::vector<std::string> log;
  PointedDesktop desktop;
  desktop.where = std::nullopt;
  desktop.at = Rect{700, 30, 0, 0};
  Clicks clicks(
      std::make_unique<Panel>(log), [](shell::Chosen) {}, desktop);
  clicks.clicked(Button::Left);
  clicks.clicked(Button::Left);
  // Near the screen's right edge and bottom: pushed left, and above the pointer.
  desktop.at = Rect{1430, 880, 0, 0};
  clicks.clicked(Button::Left);
  // First 700 - 160 = 540 and 30 + 4 = 34. Then 1430 - 160 = 1270 is held to 1120, and since 884 +
  // 292 passes the bottom at 900, the top becomes 880 - 4 - 292 = 584.
  EXPECT_EQ(log, (std::vector<std::string>{"show_at 540 34", "hide", "show_at 1120 584"}));
}

TEST(StatusItem, BringingUpShowsAHiddenPanelAndLeavesAShownOne) {
  std::vector<std::string> log;
  ScriptedDesktop desktop;
  Clicks clicks(
      std::make_unique<Panel>(log), [](shell::Chosen) {}, desktop);
  clicks.bring_up();
  clicks.bring_up();
  // A second left click would have logged "hide" here; a second `bring_up` adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"show_at 1120 28"}));
}

}  // namespace
}  // namespace hosts_tray::status_item
