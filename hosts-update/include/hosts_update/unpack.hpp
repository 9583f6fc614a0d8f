#pragma once
// Unpacking a downloaded zip archive, safely and plainly: nothing lands
// outside the destination, no link is made or followed, no permission bit
// beyond 0777 survives, and the unpacked size is capped.

#include <cstdint>
#include <expected>
#include <filesystem>

#include "hosts_update/refusal.hpp"

namespace hosts_update::unpack {

// The most an archive may unpack to; past it the archive is not ours.
inline constexpr std::uint64_t size_cap = std::uint64_t{1} << 30;

// The path of the archive's single top-level entry inside the destination.
// NotOurPackage for anything unsafe or not a zip; NotReplaced when the files
// cannot be written.
std::expected<std::filesystem::path, install::Refusal> unpack(const std::filesystem::path& archive,
                                                              const std::filesystem::path& destination,
                                                              std::uint64_t cap = size_cap);

}  // namespace hosts_update::unpack
