/*
 * Turns address text into a V4 or V6 value, or into the first error met, and hashes such values.
 * Address::parse tries the one-pass dotted_quad first; what that declines is sorted by its '%' and
 * ':' and goes to parse_v4 or parse_v6. parse_v6 splits the text at "::" and has groups_of read
 * each side, which in turn hands a dotted ending to parse_v4. Errors from these helpers pass up
 * unchanged.
 */
#include "hosts_core/address.hpp"

#include <functional>
#include <optional>

namespace hosts_core::address {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit. Both letter cases count, so FE80 and fe80 give
// the same group.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes one to three digits, so value stays at most 999 before the range check. Digits are checked
// before the leading zero: "0x" is Invalid, "01" is LeadingZero, and "0" alone passes.
std::expected<std::uint8_t, AddressError> octet_of(std::string_view piece) {
  if (piece.empty() || piece.size() > 3) return std::unexpected(AddressError::Invalid);
  unsigned value = 0;
  for (const char c : piece) {
    if (!is_digit(c)) return std::unexpected(AddressError::Invalid);
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Some tools read a leading zero as octal, so the same text would mean two addresses.
  if (piece.size() > 1 && piece.front() == '0') return std::unexpected(AddressError::LeadingZero);
  if (value > 255) return std::unexpected(AddressError::Invalid);
  return static_cast<std::uint8_t>(value);
}

// At most four hex digits means at most 0xFFFF, so the narrowing cast loses nothing.
std::expected<std::uint16_t, AddressError> group_of(std::string_view piece) {
  if (piece.empty() || piece.size() > 4) return std::unexpected(AddressError::Invalid);
  unsigned value = 0;
  for (const char c : piece) {
    const int digit = hex_value(c);
    if (digit < 0) return std::unexpected(AddressError::Invalid);
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

std::expected<Address, AddressError> parse_v6(std::string_view text) {
  std::array<std::uint16_t, 8> groups{};
  const auto gap = text.find("::");
  if (gap == std::string_view::npos) {
    auto all = groups_of(text);
    if (!all) return std::unexpected(all.error());
    if (all->size() != 8) return std::unexpected(AddressError::Invalid);
    std::copy(all->begin(), all->end(), groups.begin());
    return Address{V6{groups}};
  }
  const auto head = text.substr(0, gap);
  const auto tail = text.substr(gap + 2);
  if (tail.find("::") != std::string_view::npos) return std::unexpected(AddressError::Invalid);
  // An embedded IPv4 address may only end the whole address, never the part before the gap.
  if (head.find('.') != std::string_view::npos) return std::unexpected(AddressError::Invalid);
  auto before = groups_of(head);
  if (!before) return std::unexpected(before.error());
  auto after = groups_of(tail);
  if (!after) return std::unexpected(after.error());
  // The gap must stand for at least one zero group, so eight written groups beside a "::" are
  // refused.
  if (before->size() + after->size() > 7) return std::unexpected(AddressError::Invalid);
  std::copy(before->begin(), before->end(), groups.begin());
  // Groups after the gap are set against the end, and those between keep their zeros: 2001:db8::1
  // fills groups 0, 1 and 7.
  std::copy(after->begin(), after->end(), groups.end() - static_cast<std::ptrdiff_t>(after->size()));
  return Address{V6{groups}};
}

// The octets of a plain dotted-quad address in one pass, or nothing for any
// other text, valid or not: those take the full way with its reasons.
std::optional<std::array<std::uint8_t, 4>> dotted_quad(std::string_view text) {
  std::array<std::uint8_t, 4> octets{};
  std::size_t piece = 0;
  unsigned value = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (is_digit(c)) {
      if (digits == 3 || (digits == 1 && value == 0)) return std::nullopt;  // too long, or a leading zero
      value = value * 10 + static_cast<unsigned>(c - '0');
      ++digits;
    } else if (c == '.') {
      // Refusing a fourth dot keeps the write below within octets 0 to 2; the last octet has no
      // dot after it and is stored after the loop.
      if (digits == 0 || value > 255 || piece == 3) return std::nullopt;
      octets[piece++] = static_cast<std::uint8_t>(value);
      value = 0;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || value > 255 || piece != 3) return std::nullopt;
  octets[3] = static_cast<std::uint8_t>(value);
  return octets;
}

}  // namespace

std::expected<std::array<std::uint8_t, 4>, AddressError> parse_v4(std::string_view text) {
  std::array<std::string_view, 4> pieces;
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    // Tested before the write, so a fifth piece, as in 1.2.3.4.5, never lands beyond the array.
    if (count == pieces.size()) return std::unexpected(AddressError::Invalid);
    pieces[count++] =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != pieces.size()) return std::unexpected(AddressError::Invalid);
  std::array<std::uint8_t, 4> octets{};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto octet = octet_of(pieces[i]);
    if (!octet) return std::unexpected(octet.error());
    octets[i] = *octet;
  }
  return octets;
}

std::expected<std::vector<std::uint16_t>, AddressError> groups_of(std::string_view text) {
  std::vector<std::uint16_t> groups;
  // No groups rather than an error, since either side of "::" may be empty.
  if (text.empty()) return groups;
  std::size_t start = 0;
  while (true) {
    const auto colon = text.find(':', start);
    const bool last = colon == std::string_view::npos;
    const auto piece = text.substr(start, last ? std::string_view::npos : colon - start);
    if (last && piece.find('.') != std::string_view::npos) {
      auto octets = parse_v4(piece);
      if (!octets) return std::unexpected(octets.error());
      groups.push_back(static_cast<std::uint16_t>((*octets)[0] * 256 + (*octets)[1]));
      groups.push_back(static_cast<std::uint16_t>((*octets)[2] * 256 + (*octets)[3]));
      return groups;
    }
    auto group = group_of(piece);
    if (!group) return std::unexpected(group.error());
    groups.push_back(*group);
    if (last) return groups;
    start = colon + 1;
  }
}

std::expected<Address, AddressError> Address::parse(std::string_view text) {
  if (const auto octets = dotted_quad(text)) return Address{V4{*octets}};
  if (text.empty()) return std::unexpected(AddressError::Missing);
  // A zone must follow an IPv6 address and not be empty, but it isn't kept: fe80::1%eth0 parses to
  // the same Address as fe80::1.
  const auto percent = text.find('%');
  if (percent != std::string_view::npos) {
    const auto address = text.substr(0, percent);
    if (address.find(':') == std::string_view::npos) return std::unexpected(AddressError::ZoneWithoutIpv6);
    if (percent + 1 == text.size()) return std::unexpected(AddressError::Invalid);
    return parse_v6(address);
  }
  if (text.find(':') != std::string_view::npos) return parse_v6(text);
  auto octets = parse_v4(text);
  if (!octets) return std::unexpected(octets.error());
  return Address{V4{*octets}};
}

}  // namespace hosts_core::address

std::size_t std::hash<hosts_core::address::Address>::operator()(
    const hosts_core::address::Address& address) const noexcept {
  using namespace hosts_core::address;
  // Starting from the variant's index brings the address family into the hash.
  std::size_t seed = address.value.index();
  const auto mix = [&seed](std::size_t part) {
    seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  if (const auto* v4 = std::get_if<V4>(&address.value)) {
    for (const auto octet : v4->octets) mix(octet);
  } else {
    // Whatever is not V4 must be V6: std::get would throw otherwise, and in a noexcept function
    // that ends the program.
    for (const auto group : std::get<V6>(address.value).groups) mix(group);
  }
  return seed;
}
