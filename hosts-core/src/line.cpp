#include "hosts_core/line.hpp"

#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_core/markup.hpp"

namespace hosts_core::line {
namespace {

using hostname::HostnameError;
using hosts_base::quoted;

// The octet length of the Unicode white-space character at the start of the
// text, or 0 when it starts with anything else.
std::size_t white_space_at(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (text.size() < 3) return 0;
  const unsigned char b1 = byte(1), b2 = byte(2);
  if (c == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) {
    return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
  }
  if (c == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
  return 0;
}

// The next piece of the text between white space, from offset at on; empty
// when none is left.
std::string_view next_token(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    const std::size_t width = white_space_at(text.substr(at));
    if (width == 0) break;
    at += width;
  }
  const std::size_t start = at;
  while (at < text.size() && white_space_at(text.substr(at)) == 0) ++at;
  return text.substr(start, at - start);
}

std::size_t count_tokens(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (!next_token(text, at).empty()) ++count;
  return count;
}

std::string describe_name(std::string_view token, const HostnameError& error) {
  struct Describe {
    std::string_view token;
    std::string operator()(const HostnameError::Missing&) const { return "a host name is missing"; }
    std::string operator()(const HostnameError::EndsWithDot&) const {
      return fmt::format("{} ends with a dot \u2014 remove it", quoted(token));
    }
    std::string operator()(const HostnameError::NotAscii&) const {
      return fmt::format(
          "{} is not ASCII \u2014 enter it in its encoded xn-- form, which is what the name system carries",
          quoted(token));
    }
    std::string operator()(const HostnameError::TooLong& e) const {
      return fmt::format("{} is {} octets long, and the limit is {}", quoted(token), e.length, e.limit);
    }
    std::string operator()(const HostnameError::PartTooLong& e) const {
      return fmt::format("the part {} is longer than the limit of {} octets", quoted(e.part), e.limit);
    }
    std::string operator()(const HostnameError::EmptyPart&) const {
      return fmt::format("{} has an empty part between two dots", quoted(token));
    }
    std::string operator()(const HostnameError::HyphenAtEdge& e) const {
      return fmt::format("the part {} begins or ends with a hyphen", quoted(e.part));
    }
    std::string operator()(const HostnameError::BadCharacter& e) const {
      return fmt::format("the part {} holds something other than letters, digits and hyphens",
                         quoted(e.part));
    }
  };
  return std::visit(Describe{token}, error.reason);
}

std::unexpected<LineError> whole_line(std::string message) {
  return std::unexpected(LineError{std::move(message), {}});
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string describe_address(std::string_view token, address::AddressError error) {
  switch (error) {
    case address::AddressError::Missing:
      return "the address is missing";
    case address::AddressError::LeadingZero:
      return fmt::format(
          "{} has a leading zero in an octet, and some tools read that as an octal number \u2014 write it "
          "without",
          quoted(token));
    case address::AddressError::ZoneWithoutIpv6:
      return fmt::format("{} carries an interface identifier, which only IPv6 addresses may have",
                         quoted(token));
    case address::AddressError::Invalid:
      break;
  }
  return fmt::format("{} is not a valid IPv4 or IPv6 address", quoted(token));
}

std::expected<Line, LineError> classify(std::string_view text) {
  return classify_with(text, octet_limit, names_limit);
}

std::expected<Line, LineError> classify_with(std::string_view text, std::size_t octet_limit,
                                             std::size_t name_limit) {
  if (text.size() > octet_limit) {
    return whole_line(
        fmt::format("the line is {} octets long, and the limit is {}", text.size(), octet_limit));
  }
  if (markup::impersonates_markup(text)) {
    return whole_line(
        "the line repeats the managed block's markup, which would make the file unreadable to the product "
        "that wrote it");
  }
  const auto content = trimmed(text);
  if (content.empty()) return Blank{};
  if (content.front() == '#') return Comment{};

  const auto before_comment = content.substr(0, content.find('#'));
  const std::size_t tokens = count_tokens(before_comment);
  if (tokens == 0) {
    // Only invisible white space such as a no-break space or a lone carriage return: other
    // tools may read it differently, so it is neither blank nor written.
    return whole_line(
        "the line holds only white space other than spaces and tabs, so it is neither blank nor an entry");
  }
  if (tokens == 1) return whole_line("the entry has no host name, so it maps nothing");
  if (tokens - 1 > name_limit) {
    return whole_line(fmt::format("the line carries {} names, and the limit is {}", tokens - 1, name_limit));
  }

  LineError error;
  std::size_t at = 0;
  const auto address_token = next_token(before_comment, at);
  auto address = address::Address::parse(address_token);
  if (!address) {
    error.fields.push_back(Field{Field::Address{}});
    error.message = describe_address(address_token, address.error());
  }
  std::vector<hostname::Hostname> names;
  names.reserve(tokens - 1);
  for (std::size_t position = 0; position + 1 < tokens; ++position) {
    const auto token = next_token(before_comment, at);
    auto name = hostname::Hostname::parse(token);
    if (name) {
      names.push_back(std::move(*name));
      continue;
    }
    error.fields.push_back(Field{Field::Name{position}});
    if (!error.message.empty()) error.message += "; ";
    error.message += describe_name(token, name.error());
  }
  if (!error.fields.empty()) return std::unexpected(std::move(error));
  return Entry{*address, std::move(names)};
}

}  // namespace hosts_core::line
