#pragma once
// Version numbers of the application: major.minor.patch.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hosts_update::version {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  // Three dot-separated pieces of ASCII digits, each at most 4294967295;
  // white space around the whole text is ignored, anything else is not.
  static std::optional<Version> read(std::string_view text);

  friend auto operator<=>(const Version&, const Version&) = default;
};

}  // namespace hosts_update::version
