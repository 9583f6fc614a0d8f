#pragma once
// Hashing and comparing valid host names with ASCII letter case ignored,
// without making lower-case copies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "hosts_core/address.hpp"

namespace hosts_core::folded {

// A valid host name holds only letters, digits, hyphens and dots. Of those
// only the upper-case letters lack the 0x20 bit, so setting it lowers a
// letter and leaves every other character as it is.
inline constexpr std::uint64_t case_bits = 0x2020202020202020ULL;

inline std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// A hash of a valid host name in lower case, carried on from seed.
inline std::uint64_t hash_name(std::string_view name, std::uint64_t seed) {
  std::uint64_t h = seed ^ (name.size() * 0x9e3779b97f4a7c15ULL);
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    h = (h ^ (word | case_bits)) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    h = (h ^ (word | case_bits)) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  return h;
}

// Equal as ASCII lower case; both must be valid host names.
inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

inline std::uint64_t hash_address(const address::Address& address) {
  std::uint64_t h = address.value.index() + 1;
  if (const auto* v4 = std::get_if<address::V4>(&address.value)) {
    for (const auto octet : v4->octets) h = h * 257 + octet;
  } else {
    for (const auto group : std::get<address::V6>(address.value).groups) h = h * 65537 + group;
  }
  return mix(h);
}

}  // namespace hosts_core::folded
