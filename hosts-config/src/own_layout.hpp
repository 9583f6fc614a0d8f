#pragma once
// The reader of the exact layout `Configuration::render` writes.

#include <optional>
#include <string_view>

#include "hosts_config/configuration.hpp"

namespace hosts_config {

// The records of a text in the writer's layout; none for any other text.
std::optional<OnDisk> read_own_layout(std::string_view text);

}  // namespace hosts_config
