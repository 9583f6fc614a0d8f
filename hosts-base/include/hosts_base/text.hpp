#pragma once
// Small text helpers that every component shares.

#include <string>
#include <string_view>

namespace hosts_base {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view bytes);

// Offset of the first byte that breaks UTF-8, or the size when none does.
std::size_t first_invalid_utf8(std::string_view bytes);

// The bytes as UTF-8, each byte that breaks it replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text between double quotes, with a backslash before a quote or a
// backslash and escapes for the ASCII and C1 control characters: "a\"b\n".
std::string quoted(std::string_view text);

// The text without the Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// The debug form of a flag: true or false.
inline std::string_view flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace hosts_base
