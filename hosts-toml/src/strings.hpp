#pragma once
// The string writers behind the document; the texts must be UTF-8.

#include <string>
#include <string_view>

namespace hosts_toml {

// The text in the form `form_for` picks.
void append_string(std::string& out, std::string_view text);
// The text as a one-line string (for quoted keys): basic, literal or escaped.
void append_single_line_string(std::string& out, std::string_view text);

}  // namespace hosts_toml
