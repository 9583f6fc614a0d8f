#pragma once
// The ways from a sets file's text to a configuration. The text the writer
// lays out is read by a reader of that one layout; a text in any other
// layout that holds only the sets file's keys, by a reader of TOML's
// grammar as far as those keys take it. Both are many times quicker than
// the TOML library, which has every other text, down to one byte out of
// place. `Configuration::parse` takes the first of them that answers, and
// all give the same answer wherever a quicker one answers.

#include <expected>
#include <optional>
#include <string_view>

#include "hosts_config/configuration.hpp"

namespace hosts_config::reading {

// None when the text is not exactly in the writer's layout.
std::optional<std::expected<Configuration, RefusalReason>> in_own_layout(std::string_view text);

// None when the text holds anything but the sets file's keys in a layout
// TOML allows, or anything the TOML library would refuse.
std::optional<std::expected<Configuration, RefusalReason>> in_any_layout(std::string_view text);

// Any text, read as TOML: by the quick reader of any layout where it takes
// the text, else by the TOML library.
std::expected<Configuration, RefusalReason> as_toml(std::string_view text);

// Any text, through the TOML library alone.
std::expected<Configuration, RefusalReason> by_the_library(std::string_view text);

}  // namespace hosts_config::reading
