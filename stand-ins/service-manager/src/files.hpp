#pragma once
// Small file helpers of the stand-in: nothing here follows a symbolic link at
// the final component, and every failure is a text.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace service_manager::files {

std::string error_text(int error);

// Whether a label or identifier is safe as a single file name: letters,
// digits, ".", "-" and "_", not starting with ".".
bool is_plain_name(std::string_view name);

// The content of the regular file at `path`, at most `limit` octets; an error
// for anything else there (a link, a folder, a larger file).
std::expected<std::string, std::string> read_regular(const std::filesystem::path& path, std::size_t limit);

// Replaces the file at `path` with `bytes` in one step (a file written beside
// it, then renamed over it), with the given permission bits.
std::expected<void, std::string> replace(const std::filesystem::path& path, std::string_view bytes,
                                         unsigned mode);

}  // namespace service_manager::files
