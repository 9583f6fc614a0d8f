#pragma once
// The host names of the switched-on lines, gathered once into an index:
// it says which lines the conflict detection needs to see at all, and which
// host name a switched-off line would be refused for if it were switched
// on. Each off line is judged from its own names alone, with the answer the
// detection gives when that one line is switched on and the whole
// configuration is looked at again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_core/address.hpp"
#include "hosts_core/conflict.hpp"

namespace hosts_ui::editor {

class Claims {
 public:
  // The configuration must outlive the index: names are kept as views.
  explicit Claims(const hosts_config::Configuration& configuration);

  // The sets for the detection, named by their identifiers in decimal,
  // holding only the lines that name a host in conflict: the detection
  // finds in them exactly what it finds in every switched-on line.
  std::vector<hosts_core::conflict::ConflictSet> disputed(
      const hosts_config::Configuration& configuration) const;

  // The host name, as the detection would write it, of the first conflict
  // that the line at `position` of the set at `set` (both from 0) would
  // take part in if it were switched on. The line is one that is off.
  std::optional<std::string> as_if_on(std::size_t set, std::size_t position, std::string_view text) const;

 private:
  // Host names compare without regard to ASCII letter case.
  struct Folded {
    std::size_t operator()(std::string_view name) const;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // One address family's claims of a host.
  struct Family {
    std::optional<hosts_core::address::Address> first;
    bool disagree = false;  // some claim differs from the first
  };

  struct Host {
    std::string_view text;  // as first written
    std::size_t set = 0;    // where it was first written
    std::size_t line = 0;
    std::size_t order = 0;  // the detection lists hosts in this order
    Family v4;
    Family v6;
  };

  // A switched-on entry and its names, as their hosts in `names_`.
  struct Claimed {
    std::size_t set = 0;
    std::size_t line = 0;
    std::size_t first = 0;
    std::size_t count = 0;
  };

  std::unordered_map<std::string_view, Host, Folded, Folded> hosts_;  // its elements never move
  std::vector<Claimed> lines_;                                        // in configuration order
  std::vector<const Host*> names_;
};

}  // namespace hosts_ui::editor
