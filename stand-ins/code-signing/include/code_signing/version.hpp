#pragma once
// Versions as dotted numbers ("0.1", "2.10.3"), and the short version string
// of a bundle's XML property list.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace code_signing {

// One to sixteen numbers of one to nine digits each, separated by single dots.
std::optional<std::vector<std::uint32_t>> dotted_numbers(std::string_view text);

// Compares number by number; a missing number counts as 0, so 0.1 == 0.1.0.
std::strong_ordering compare_versions(const std::vector<std::uint32_t>& a,
                                      const std::vector<std::uint32_t>& b);

// The text of the <string> that follows the CFBundleShortVersionString key,
// trimmed; none when a piece is missing or the text is empty.
std::optional<std::string> short_version_of(std::string_view property_list);

}  // namespace code_signing
