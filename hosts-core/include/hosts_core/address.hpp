#pragma once
// The address at the start of a hosts-file entry: IPv4 or IPv6.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <variant>
#include <vector>

namespace hosts_core::address {

// Why a token is not an address, in the order callers rank them.
enum class AddressError { Missing, LeadingZero, ZoneWithoutIpv6, Invalid };

struct V4 {
  std::array<std::uint8_t, 4> octets{};
  bool operator==(const V4&) const = default;
};

struct V6 {
  std::array<std::uint16_t, 8> groups{};
  bool operator==(const V6&) const = default;
};

// An IPv6 zone ("%en0") is accepted by parse and not kept, so addresses
// that differ only in their zone compare equal.
struct Address {
  std::variant<V4, V6> value;

  static std::expected<Address, AddressError> parse(std::string_view text);

  bool is_v4() const { return std::holds_alternative<V4>(value); }
  bool operator==(const Address&) const = default;
};

// Exactly four decimal octets separated by dots.
std::expected<std::array<std::uint8_t, 4>, AddressError> parse_v4(std::string_view text);

// The 16-bit groups of one side of an IPv6 address (no "::" inside); a last
// piece holding a dot is an embedded IPv4 address and gives two groups.
std::expected<std::vector<std::uint16_t>, AddressError> groups_of(std::string_view text);

}  // namespace hosts_core::address

template <>
struct std::hash<hosts_core::address::Address> {
  std::size_t operator()(const hosts_core::address::Address& address) const noexcept;
};
