// The menu's items, their titles and what choosing them sends.

#include <gtest/gtest.h>

#include "hosts_tray/menu.hpp"

namespace hosts_tray::menu {
namespace {

using namespace items;

TEST(Menu, TheStatusItemsMenu) {
  const auto built = build(false, {});
  EXPECT_EQ(built, (std::vector<Item>{Editor{}, Settings{}, Separator{}, Quit{}}));
  // Both lists are filled in the menu's order, so entry i of each belongs to item i; the separator
  // at index 2 gives none in both.
  std::vector<std::optional<std::string>> titles;
  std::vector<std::optional<shell::Chosen>> choices;
  for (const auto& item : built) {
    titles.push_back(title(item));
    choices.push_back(choice(item));
  }
  EXPECT_EQ(titles, (std::vector<std::optional<std::string>>{"Editor", "Settings", std::nullopt, "Quit"}));
  EXPECT_EQ(choices, (std::vector<std::optional<shell::Chosen>>{
                         shell::Chosen::Editor, shell::Chosen::Settings, std::nullopt, shell::Chosen::Quit}));
}

TEST(Menu, WithSets) {
  const std::vector<std::pair<std::string, bool>> sets{{"Work", true}, {"Dev", false}};
  // Sets keep the order and the state they were passed with, between one separator after the
  // heading and one after the last set.
  EXPECT_EQ(build(true, sets),
            (std::vector<Item>{Heading{}, Separator{}, Set{"Work", true}, Set{"Dev", false}, Separator{},
                               Editor{}, Settings{}, Separator{}, Quit{}}));
  // With no sets the heading's separator is the only one before Editor.
  EXPECT_EQ(build(true, {}),
            (std::vector<Item>{Heading{}, Separator{}, Editor{}, Settings{}, Separator{}, Quit{}}));
  EXPECT_EQ(title(Heading{}), "Quick access\u2026");
  EXPECT_EQ(title(Set{"Dev", false}), "Dev");
  // A set has a title but sends nothing, so a title does not imply a choice.
  EXPECT_EQ(choice(Set{"Dev", false}), std::nullopt);
}

TEST(Menu, DebugNames) {
  EXPECT_EQ(shell::debug(shell::Chosen::Panel), "Panel");
  EXPECT_EQ(shell::debug(shell::Chosen::Quit), "Quit");
  // Pins the number behind the enumerator, which reordering the enum would change.
  EXPECT_EQ(static_cast<int>(shell::Chosen::Settings), 2);
}

}  // namespace
}  // namespace hosts_tray::menu
