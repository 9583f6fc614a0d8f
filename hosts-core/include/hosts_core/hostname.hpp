#pragma once
// One validated host name of a hosts-file entry.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hosts_core::hostname {

// Why a token is not a host name. Each reason is a small record so that the
// message can name the length or the failing part.
struct HostnameError {
  struct Missing {
    bool operator==(const Missing&) const = default;
  };
  struct EndsWithDot {
    bool operator==(const EndsWithDot&) const = default;
  };
  struct NotAscii {
    bool operator==(const NotAscii&) const = default;
  };
  struct TooLong {
    std::size_t length = 0;
    std::size_t limit = 0;
    bool operator==(const TooLong&) const = default;
  };
  struct PartTooLong {
    std::string part;
    std::size_t limit = 0;
    bool operator==(const PartTooLong&) const = default;
  };
  struct EmptyPart {
    bool operator==(const EmptyPart&) const = default;
  };
  struct HyphenAtEdge {
    std::string part;
    bool operator==(const HyphenAtEdge&) const = default;
  };
  struct BadCharacter {
    std::string part;
    bool operator==(const BadCharacter&) const = default;
  };

  std::variant<Missing, EndsWithDot, NotAscii, TooLong, PartTooLong, EmptyPart, HyphenAtEdge, BadCharacter>
      reason;

  bool operator==(const HostnameError&) const = default;
};

inline constexpr std::size_t name_limit = 253;
inline constexpr std::size_t part_limit = 63;

// A name kept exactly as typed, letter case included.
class Hostname {
 public:
  static std::expected<Hostname, HostnameError> parse(std::string_view text);

  const std::string& text() const { return text_; }
  std::string take_text() && { return std::move(text_); }
  bool operator==(const Hostname&) const = default;

 private:
  explicit Hostname(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace hosts_core::hostname
