#pragma once
// Text checks for what enters the configuration.

#include <string>
#include <string_view>

namespace hosts_config {

// The text with every byte that breaks UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string text);

// The same answer as hosts_base::is_utf8, faster on a file that is mostly
// ASCII: a byte below 0x80 never belongs to a longer sequence, so each run
// of higher bytes is checked alone and the ASCII between them eight octets
// at a time.
bool is_utf8_file(std::string_view text);

// True when the text is empty or holds only Unicode white space.
bool is_blank(std::string_view text);

}  // namespace hosts_config
