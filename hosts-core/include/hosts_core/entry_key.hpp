#pragma once
// The identity of an entry line, for dropping duplicate entries.

#include <cstddef>
#include <string>
#include <vector>

#include "hosts_core/address.hpp"
#include "hosts_core/line.hpp"

namespace hosts_core::entry_key {

struct EntryKey {
  address::Address address;
  std::vector<std::string> names;  // ASCII lower case, in line order

  static EntryKey of_line(const line::Entry& entry);
  // The same key, taking the entry's names instead of copying them.
  static EntryKey of_line(line::Entry&& entry);

  bool operator==(const EntryKey&) const = default;
};

}  // namespace hosts_core::entry_key

template <>
struct std::hash<hosts_core::entry_key::EntryKey> {
  std::size_t operator()(const hosts_core::entry_key::EntryKey& key) const noexcept;
};
