/*
 * Declares the search that turns a typed word into an index into the sets, or into the lines of
 * one set, or into the reason why it has none. The finders return a Found, which holds a position,
 * a list of candidates or nothing. address_word returns an Addressed, which also tells a set from
 * an entry and carries names when the word fits nothing. Positions are plain indices, so they hold
 * only as long as the searched vector keeps its order.
 */
#pragma once
// Turns the words typed on the command line into positions in the sets.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts_core/block.hpp"

namespace hosts_cli::addressing {

using hosts_core::block::BlockSet;

struct SetAt {
  std::size_t set = 0;
  friend bool operator==(const SetAt&, const SetAt&) = default;
};
struct LineAt {
  std::size_t set = 0;
  std::size_t line = 0;
  friend bool operator==(const LineAt&, const LineAt&) = default;
};

// The result of one search.
template <typename Position>
struct Found {
  struct One {
    Position at;
    friend bool operator==(const One&, const One&) = default;
  };
  struct Several {
    std::vector<std::string> candidates;
    friend bool operator==(const Several&, const Several&) = default;
  };
  struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) = default;
  };
  // One is the first alternative, so a default-made Found claims a match at position 0; a failed
  // search has to store Nothing itself.
  std::variant<One, Several, Nothing> result;
  friend bool operator==(const Found&, const Found&) = default;
};

namespace addressed {
struct Set {
  std::size_t set = 0;
  friend bool operator==(const Set&, const Set&) = default;
};
struct Entry {
  std::size_t set = 0;
  std::size_t line = 0;
  friend bool operator==(const Entry&, const Entry&) = default;
};
struct Ambiguous {
  std::vector<std::string> candidates;
  friend bool operator==(const Ambiguous&, const Ambiguous&) = default;
};
struct NotFound {
  std::vector<std::string> set_names;
  friend bool operator==(const NotFound&, const NotFound&) = default;
};
}  // namespace addressed

using Addressed = std::variant<addressed::Set, addressed::Entry, addressed::Ambiguous, addressed::NotFound>;

// Equal octet for octet after folding A to Z onto a to z.
bool equal_ignoring_case(std::string_view a, std::string_view b);

Found<SetAt> find_set(std::string_view word, const std::vector<BlockSet>& sets);
Found<LineAt> find_entry(std::string_view host, const std::vector<BlockSet>& sets);
Found<LineAt> find_entry_in(std::size_t set, const std::vector<BlockSet>& sets, std::string_view host);
bool line_carries(std::string_view text, std::string_view host);
Addressed address_word(std::string_view word, const std::vector<BlockSet>& sets);
std::vector<std::string> named(const std::vector<std::size_t>& indices, const std::vector<BlockSet>& sets);

}  // namespace hosts_cli::addressing
