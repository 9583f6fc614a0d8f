#pragma once
// Finding the host names claimed with different addresses while the
// entries come in one by one, with the names kept as views.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hosts_core/address.hpp"
#include "hosts_core/flat_index.hpp"

namespace hosts_core::conflict {

class SightingIndex {
 public:
  struct Seen {
    std::size_t set = 0;
    std::size_t line = 0;
    address::Address address;
  };

  // A host and its claims as detect reports them: the claims of a
  // disagreeing IPv4 family in the order seen, then those of IPv6.
  struct Clash {
    std::string_view host;  // as first written
    std::vector<Seen> parties;
  };

  // Room for this many names without growing.
  void reserve(std::size_t names);

  // The names are valid host names that must outlive the index.
  void add(std::size_t set, std::size_t line, const address::Address& address,
           std::span<const std::string_view> names);

  // In the order the hosts were first seen; takes in the names still
  // waiting first.
  std::vector<Clash> clashes();

 private:
  static constexpr std::uint32_t none = flat::FlatIndex::none;

  struct Later {
    Seen seen;
    std::uint32_t next = none;
  };

  // Most hosts are seen once, so the first sighting is kept in place and
  // only later ones go to a list of their own.
  struct Host {
    std::string_view text;
    Seen first;
    std::uint32_t later = none;  // first and last of the host's later sightings
    std::uint32_t last = none;
    std::uint32_t other_family = none;  // the first later sighting not of the first one's family
    bool disagree_v4 = false;
    bool disagree_v6 = false;
  };

  // A name given to add, waiting while its slot in the index is loaded.
  struct Waiting {
    std::uint64_t hash = 0;
    std::string_view name;
    Seen seen;
  };
  static constexpr std::size_t lookahead = 16;

  void take(const Waiting& waiting);

  flat::FlatIndex index_;
  std::array<Waiting, lookahead> waiting_;  // in the order given, from waiting_first_ on, round
  std::size_t waiting_first_ = 0;
  std::size_t waiting_count_ = 0;
  std::vector<Host> hosts_;
  std::vector<Later> later_;
};

}  // namespace hosts_core::conflict
