#pragma once
// Small file helpers of the stand-in; every failure is a text.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace service_manager::files {

// Whether a label or identifier is safe as a single file name: letters,
// digits, ".", "-" and "_", not starting with ".".
bool is_plain_name(std::string_view name);

// Replaces the file at `path` with `bytes` in one step (a file written beside
// it, then renamed over it), with exactly the given permission bits.
std::expected<void, std::string> replace(const std::filesystem::path& path, std::string_view bytes,
                                         unsigned mode);

}  // namespace service_manager::files
