#pragma once
// Host names that switched-on lines of several sets map to different
// addresses.

#include <cstddef>
#include <string>
#include <vector>

#include "hosts_core/address.hpp"
#include "hosts_core/block.hpp"

namespace hosts_core::conflict {

struct ConflictSet {
  std::string name;  // chosen by the caller, only copied into the result
  std::vector<block::BlockLine> lines;
  bool operator==(const ConflictSet&) const = default;
};

struct Party {
  std::string set;
  std::size_t line = 0;  // 1-based over all lines of the set
  address::Address address;
  bool operator==(const Party&) const = default;
};

struct Conflict {
  std::string host;  // as first written
  std::vector<Party> parties;
  bool operator==(const Conflict&) const = default;
};

// One host name seen on one line.
struct Sighting {
  std::string set;
  std::size_t line = 0;
  address::Address address;
};

// A host and every sighting of it, in the order seen.
struct Record {
  std::string host;
  std::vector<Sighting> sightings;
};

std::vector<Conflict> detect(const std::vector<ConflictSet>& sets);

}  // namespace hosts_core::conflict
