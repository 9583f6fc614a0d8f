#pragma once
// Byte strings written as hexadecimal in tests, and printing of codec results.

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "hosts_ipc/codec.hpp"

namespace hosts_ipc {

// "00 01 02" as bytes; spaces are ignored.
inline Bytes hex(std::string_view text) {
  Bytes bytes;
  std::string digits;
  for (const char c : text) {
    if (c != ' ') digits.push_back(c);
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

inline void PrintTo(const DecodeError& error, std::ostream* out) {
  *out << debug(error);
}
inline void PrintTo(const Issue& issue, std::ostream* out) {
  *out << debug(issue);
}

}  // namespace hosts_ipc
