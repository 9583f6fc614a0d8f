// Left and right clicks on the status item through a scripted desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts_tray/status_item.hpp"

namespace hosts_tray::status_item {
namespace {

using placement::Rect;

struct Panel : shell::Panel {
  std::vector<std::string>& log;
  bool visible = false;
  explicit Panel(std::vector<std::string>& to) : log(to) {}
  void show_at(const Rect& place) override {
    visible = true;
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
  ASSERT_EQ(desktop.menus.size(), 1u);
  EXPECT_EQ(desktop.menus[0], menu::build(false, {}));
  for (const auto& item : desktop.menus[0]) clicks.chose(item);
  EXPECT_EQ(chosen, (std::vector<shell::Chosen>{shell::Chosen::Editor, shell::Chosen::Settings,
                                                shell::Chosen::Quit}));
  EXPECT_TRUE(log.empty()) << "the menu leaves the panel alone";
}

}  // namespace
}  // namespace hosts_tray::status_item
