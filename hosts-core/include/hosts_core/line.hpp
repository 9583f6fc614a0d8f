#pragma once
// What one line of a hosts file is: blank, a comment, or an entry.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts_core/address.hpp"
#include "hosts_core/hostname.hpp"

namespace hosts_core::line {

struct Blank {
  bool operator==(const Blank&) const = default;
};

struct Comment {
  bool operator==(const Comment&) const = default;
};

// An address and at least one name; a trailing comment is not kept.
struct Entry {
  address::Address address;
  std::vector<hostname::Hostname> names;
  bool operator==(const Entry&) const = default;
};

using Line = std::variant<Blank, Comment, Entry>;

// Which part of a line a reason concerns.
struct Field {
  struct Address {
    bool operator==(const Address&) const = default;
  };
  struct Name {
    std::size_t position = 0;  // 0-based among the line's names
    bool operator==(const Name&) const = default;
  };

  std::variant<Address, Name> part;

  bool operator==(const Field&) const = default;
};

// Every reason of a refused line at once; fields is empty for reasons that
// concern the whole line.
struct LineError {
  std::string message;
  std::vector<Field> fields;
  bool operator==(const LineError&) const = default;
};

inline constexpr std::size_t octet_limit = 4096;
inline constexpr std::size_t names_limit = 32;

// classify_with(text, octet_limit, names_limit).
std::expected<Line, LineError> classify(std::string_view text);

std::expected<Line, LineError> classify_with(std::string_view text, std::size_t octet_limit,
                                             std::size_t name_limit);

// The message for an address token that did not parse.
std::string describe_address(std::string_view token, address::AddressError error);

}  // namespace hosts_core::line
