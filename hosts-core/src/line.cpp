/*
 * Sorts a line into blank, comment, entry or refused. classify_view does this first without
 * building names or messages; classify_with turns its answer into a Line, and only for a refused
 * line runs classify_worded, which goes through the text again to say what is wrong and which
 * fields are to blame. Both roads share the tokenizer and must apply the same limits and rules, or
 * a line refused by one could be accepted by the other.
 */
#include "hosts_core/line.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>

#include "hostname_rules.hpp"
#include "hosts_base/text.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/markup.hpp"
#include "worded.hpp"

namespace hosts_core::line {
namespace {

using hostname::HostnameError;
using hosts_base::quoted;

// The octet length of the Unicode white-space character at the start of the
// text, or 0 when it starts with anything else.
std::size_t white_space_at(std::string_view text) {
  // The text must not be empty, as its first octet is read unchecked; next_token calls this only
  // while octets are left.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  // The one- and two-octet forms are settled by now, so a shorter text can hold no white space
  // here, and the two reads below stay in range.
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

// How the tokenizer first sees an octet: ASCII white space, any other ASCII
// octet, or one of 0x80 and above that may begin a longer white-space
// character and is looked at whole.
enum class Octet : unsigned char { Other, Space, Wide };

// Value initialisation makes every octet Other, so only the exceptions are filled in.
constexpr std::array<Octet, 256> octet_classes = [] {
  std::array<Octet, 256> classes{};
  for (std::size_t c = 0x80; c < 256; ++c) classes[c] = Octet::Wide;
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    classes[static_cast<unsigned char>(c)] = Octet::Space;
  return classes;
}();

Octet octet_class(std::string_view text, std::size_t at) {
  return octet_classes[static_cast<unsigned char>(text[at])];
}

// The next piece of the text between white space, from offset at on; empty
// when none is left.
std::string_view next_token(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    const Octet c = octet_class(text, at);
    if (c == Octet::Other) break;
    const std::size_t width = c == Octet::Space ? 1 : white_space_at(text.substr(at));
    // A wide octet that begins no white space, such as the first of an accented letter, starts the
    // token.
    if (width == 0) break;
    at += width;
  }
  const std::size_t start = at;
  while (at < text.size()) {
    const Octet c = octet_class(text, at);
    if (c == Octet::Space || (c == Octet::Wide && white_space_at(text.substr(at)) != 0)) break;
    // Moving one octet at a time is fine inside a longer UTF-8 character: its later octets lie in
    // 0x80 to 0xBF, where none of the white space looked for begins.
    ++at;
  }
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
  // The visit needs an overload for each kind of reason, so a new kind without wording does not
  // compile.
  return std::visit(Describe{token}, error.reason);
}

// An error without fields concerns the line as a whole, not its address or one of its names.
std::unexpected<LineError> whole_line(std::string message) {
  return std::unexpected(LineError{std::move(message), {}});
}

bool space_or_tab(char c) {
  return c == ' ' || c == '\t';
}

// Without the spaces and tabs at either end.
std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && space_or_tab(text[first])) ++first;
  std::size_t end = text.size();
  while (end > first && space_or_tab(text[end - 1])) --end;
  return text.substr(first, end - first);
}

}  // namespace

// Only lines the quick road refused come here, and their messages are worth
// the work.
std::expected<Line, LineError> classify_worded(std::string_view text, std::size_t octet_limit,
                                               std::size_t name_limit) {
  if (text.size() > octet_limit) {
    return whole_line(
        fmt::format("the line is {} octets long, and the limit is {}", text.size(), octet_limit));
  }
  // This has to come before the comment test, because markup begins with '#' and would otherwise
  // pass as a comment.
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

  // Faults are gathered instead of ending the work at the first one, so a single error can name
  // the address and several host names, with their messages joined by semicolons.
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
  // A failed address has added a field and returned above, so it holds a value here.
  return Entry{*address, std::move(names)};
}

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

// The entry is filled only when the result is Entry; after a refusal it may hold this line's names
// beside an older address. Its names are views into the text, which must outlive their use.
Kind classify_view(std::string_view text, EntryView& entry, std::size_t octet_limit, std::size_t name_limit) {
  if (text.size() > octet_limit) return Kind::Refused;
  // Besides being quick, this keeps memchr from being given the null pointer an empty view may
  // carry.
  if (text.empty()) return Kind::Blank;
  // The first '#' both starts a comment and is where any markup would begin.
  const auto* hash = static_cast<const char*>(std::memchr(text.data(), '#', text.size()));
  if (hash != nullptr && markup::impersonates_markup(text)) return Kind::Refused;
  const auto content = trimmed(text);
  if (content.empty()) return Kind::Blank;
  if (content.front() == '#') return Kind::Comment;

  // Trimming takes off only spaces and tabs, so that '#' is inside the content.
  const auto before_comment =
      hash == nullptr ? content : content.substr(0, static_cast<std::size_t>(hash - content.data()));
  std::size_t at = 0;
  const auto address_token = next_token(before_comment, at);
  if (address_token.empty()) return Kind::Refused;
  // The caller may reuse one entry for many lines, so names from the line before must go first.
  entry.names.clear();
  for (auto token = next_token(before_comment, at); !token.empty(); token = next_token(before_comment, at)) {
    // Tested before adding, so exactly name_limit names are accepted and one more refuses the
    // line.
    if (entry.names.size() == name_limit) return Kind::Refused;
    entry.names.push_back(token);
  }
  if (entry.names.empty()) return Kind::Refused;
  auto address = address::Address::parse(address_token);
  if (!address) return Kind::Refused;
  for (const auto name : entry.names) {
    if (!hostname::is_valid(name)) return Kind::Refused;
  }
  entry.address = *address;
  return Kind::Entry;
}

std::expected<Line, LineError> classify_with(std::string_view text, std::size_t octet_limit,
                                             std::size_t name_limit) {
  EntryView view;
  switch (classify_view(text, view, octet_limit, name_limit)) {
    case Kind::Blank:
      return Blank{};
    case Kind::Comment:
      return Comment{};
    case Kind::Entry: {
      std::vector<hostname::Hostname> names;
      names.reserve(view.names.size());
      // The result is used unchecked because classify_view passed each name through is_valid,
      // which holds exactly when parse succeeds.
      for (const auto name : view.names) names.push_back(*hostname::Hostname::parse(name));
      return Entry{view.address, std::move(names)};
    }
    case Kind::Refused:
      break;
  }
  return classify_worded(text, octet_limit, name_limit);
}

}  // namespace hosts_core::line
