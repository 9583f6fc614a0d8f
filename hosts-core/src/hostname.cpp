#include "hosts_core/hostname.hpp"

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

std::expected<Hostname, HostnameError> Hostname::parse(std::string_view text) {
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
