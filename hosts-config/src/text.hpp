#pragma once
// Text checks for what enters the configuration.

#include <string>

namespace hosts_config {

// The text with every byte that breaks UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string text);

}  // namespace hosts_config
