#include "hosts_core/hostname.hpp"

#include "hostname_rules.hpp"

namespace hosts_core::hostname {
namespace {

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::expected<void, HostnameError> check_part(std::string_view part) {
  if (part.empty()) return std::unexpected(HostnameError{HostnameError::EmptyPart{}});
  if (part.size() > part_limit) {
    return std::unexpected(HostnameError{HostnameError::PartTooLong{std::string(part), part_limit}});
  }
  if (part.front() == '-' || part.back() == '-') {
    return std::unexpected(HostnameError{HostnameError::HyphenAtEdge{std::string(part)}});
  }
  for (const char c : part) {
    if (!is_name_character(c))
      return std::unexpected(HostnameError{HostnameError::BadCharacter{std::string(part)}});
  }
  return {};
}

}  // namespace

bool is_valid(std::string_view text) {
  if (text.empty() || text.size() > name_limit) return false;
  // Every part between dots is checked as its dot or the end is reached; a
  // final dot leaves an empty last part, and bytes of 0x80 and above are no
  // name characters, so those rules need no pass of their own.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      const std::size_t length = i - start;
      if (length == 0 || length > part_limit || text[start] == '-' || text[i - 1] == '-') return false;
      start = i + 1;
    } else if (!is_name_character(text[i])) {
      return false;
    }
  }
  return true;
}

std::expected<Hostname, HostnameError> Hostname::parse(std::string_view text) {
  if (is_valid(text)) return Hostname(std::string(text));
  // Refused: find the reason in the order the rules rank them.
  if (text.empty()) return std::unexpected(HostnameError{HostnameError::Missing{}});
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return std::unexpected(HostnameError{HostnameError::NotAscii{}});
  }
  if (text.back() == '.') return std::unexpected(HostnameError{HostnameError::EndsWithDot{}});
  if (text.size() > name_limit) {
    return std::unexpected(HostnameError{HostnameError::TooLong{text.size(), name_limit}});
  }
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    const auto part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (auto checked = check_part(part); !checked) return std::unexpected(std::move(checked.error()));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return Hostname(std::string(text));
}

}  // namespace hosts_core::hostname
