#pragma once
// The size of an apply request as the helper counts it against its limit:
// every set's name, and every line's text with the line end it is written
// with. A client counts the same way, so that it never sends what the helper
// would refuse for its size, nor what no frame could carry.

#include <cstddef>
#include <span>
#include <string>

namespace hosts_ipc {

// The most octets of sets one apply may carry.
inline constexpr std::size_t largest_request_octets = 1'048'576;

template <typename Set>
std::size_t request_octets(std::span<const Set> sets) {
  std::size_t total = 0;
  for (const auto& set : sets) {
    total += set.name.size();
    for (const auto& line : set.lines) total += line.text.size() + 1;
  }
  return total;
}

// "the request is {octets} octets and the limit is {limit}"
std::string request_size_text(std::size_t octets, std::size_t limit);

}  // namespace hosts_ipc
