#pragma once
// Classifying many lines without copying their texts, for callers that keep
// nothing of a line but what it is and, for an entry, its parts.

#include <cstddef>
#include <string_view>
#include <vector>

#include "hosts_core/address.hpp"
#include "hosts_core/line.hpp"

namespace hosts_core::line {

enum class Kind { Blank, Comment, Entry, Refused };

// An entry's address and its names as views into the classified text. One
// value reused for many lines lets the names' buffer grow once and stay.
struct EntryView {
  address::Address address;
  std::vector<std::string_view> names;  // valid host names, in line order
};

// What classify_with(text, octet_limit, name_limit) finds, as a kind; the
// entry is filled in when the kind is Entry and left unspecified otherwise.
Kind classify_view(std::string_view text, EntryView& entry, std::size_t octet_limit = line::octet_limit,
                   std::size_t name_limit = names_limit);

}  // namespace hosts_core::line
