#pragma once
// The quick reader of a sets file in any layout TOML allows for its keys.

#include <optional>
#include <string_view>

#include "hosts_config/configuration.hpp"

namespace hosts_config {

// The records of a text that holds only the keys of a sets file, in any
// TOML layout a person may write: any blanks, comments and line ends, keys
// in any order and bare or quoted, the sets as `[[sets]]` tables or an
// inline array, their lines as an inline array over one line or many or as
// `[[sets.entries]]` tables, every string form. None for any other text,
// and for a text the TOML reader refuses or reads to a fault of the
// schema: that text goes to the TOML reader, which says what is wrong in
// its own words.
std::optional<OnDisk> read_any_layout(std::string_view text);

}  // namespace hosts_config
