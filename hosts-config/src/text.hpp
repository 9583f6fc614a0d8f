#pragma once
// Text checks for what enters the configuration.

#include <string>
#include <string_view>

namespace hosts_config {

// The text with every byte that breaks UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string text);

// True when the text is empty or holds only Unicode white space.
bool is_blank(std::string_view text);

}  // namespace hosts_config
