#pragma once
// The status item's menu as a list of items, and each item's title.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "hosts_tray/shell.hpp"

namespace hosts_tray::menu {

namespace items {
struct Heading {
  friend bool operator==(const Heading&, const Heading&) = default;
};
struct Set {
  std::string name;
  bool on = false;
  friend bool operator==(const Set&, const Set&) = default;
};
struct Separator {
  friend bool operator==(const Separator&, const Separator&) = default;
};
struct Editor {
  friend bool operator==(const Editor&, const Editor&) = default;
};
struct Settings {
  friend bool operator==(const Settings&, const Settings&) = default;
};
struct Quit {
  friend bool operator==(const Quit&, const Quit&) = default;
};
}  // namespace items

using Item =
    std::variant<items::Heading, items::Set, items::Separator, items::Editor, items::Settings, items::Quit>;

// With sets: a heading, a separator, the sets and a separator after them
// when there are any; then always Editor, Settings, a separator and Quit.
std::vector<Item> build(bool with_sets, std::span<const std::pair<std::string, bool>> sets);

// The item's title; none for a separator.
std::optional<std::string> title(const Item& item);
// What choosing the item sends; none for items that send nothing.
std::optional<shell::Chosen> choice(const Item& item);

}  // namespace hosts_tray::menu
