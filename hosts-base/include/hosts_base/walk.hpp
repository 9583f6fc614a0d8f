#pragma once
// Reaching a path from / without following a symbolic link in any of its
// components, for the places only root may lay out: a link planted at any
// folder on the way would lead root's writes elsewhere.

#include <sys/types.h>

#include <expected>
#include <filesystem>

#include "hosts_base/io.hpp"

namespace hosts_base {

// Opens an absolute path with these open flags (and mode, when creating),
// following no link on the way nor at its end: ELOOP when one is there.
// The kernel resolves it in one step where it can (openat2 with
// RESOLVE_NO_SYMLINKS); otherwise each component is opened in turn with
// O_NOFOLLOW. A relative path is EINVAL.
std::expected<Fd, int> open_without_links(const std::filesystem::path& path, int flags, mode_t mode = 0);

// The folder at an absolute path, opened the same way, to reach what lies in
// it with the *at calls.
std::expected<Fd, int> open_folder_without_links(const std::filesystem::path& folder);

}  // namespace hosts_base
