#pragma once
// The two ways from a sets file's text to a configuration. The text the
// writer lays out is read by a reader of that one layout, which is many
// times quicker than the TOML reader; any other text, down to one byte out
// of place, goes to the TOML reader. `Configuration::parse` takes the first
// of them that answers, and both give the same answer wherever the first
// one answers.

#include <expected>
#include <optional>
#include <string_view>

#include "hosts_config/configuration.hpp"

namespace hosts_config::reading {

// None when the text is not exactly in the writer's layout.
std::optional<std::expected<Configuration, RefusalReason>> in_own_layout(std::string_view text);

// Any text, through the TOML reader.
std::expected<Configuration, RefusalReason> as_toml(std::string_view text);

}  // namespace hosts_config::reading
