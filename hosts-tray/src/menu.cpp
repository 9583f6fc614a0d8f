/*
 * Builds the menu as plain values and maps each one to its text and to what it sends. The order is
 * fixed in build alone; title and choice look at one item at a time and know nothing of its
 * position.
 */
#include "hosts_tray/menu.hpp"

namespace hosts_tray::menu {

std::vector<Item> build(bool with_sets, std::span<const std::pair<std::string, bool>> sets) {
  std::vector<Item> built;
  if (with_sets) {
    built.emplace_back(items::Heading{});
    built.emplace_back(items::Separator{});
    for (const auto& [name, on] : sets) built.emplace_back(items::Set{name, on});
    // Without this test an empty list would put two separators next to each other.
    if (!sets.empty()) built.emplace_back(items::Separator{});
  }
  built.emplace_back(items::Editor{});
  built.emplace_back(items::Settings{});
  built.emplace_back(items::Separator{});
  built.emplace_back(items::Quit{});
  return built;
}

std::optional<std::string> title(const Item& item) {
  // std::visit needs an overload for each alternative, so a new kind of item fails to compile
  // here, whereas choice would quietly give none for it.
  struct Titles {
    std::optional<std::string> operator()(const items::Heading&) const { return "Quick access\u2026"; }
    std::optional<std::string> operator()(const items::Set& set) const { return set.name; }
    std::optional<std::string> operator()(const items::Separator&) const { return std::nullopt; }
    std::optional<std::string> operator()(const items::Editor&) const { return "Editor"; }
    std::optional<std::string> operator()(const items::Settings&) const { return "Settings"; }
    std::optional<std::string> operator()(const items::Quit&) const { return "Quit"; }
  };
  return std::visit(Titles{}, item);
}

std::optional<shell::Chosen> choice(const Item& item) {
  if (std::holds_alternative<items::Editor>(item)) return shell::Chosen::Editor;
  if (std::holds_alternative<items::Settings>(item)) return shell::Chosen::Settings;
  if (std::holds_alternative<items::Quit>(item)) return shell::Chosen::Quit;
  return std::nullopt;
}

}  // namespace hosts_tray::menu
