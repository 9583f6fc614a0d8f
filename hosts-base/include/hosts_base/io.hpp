#pragma once
// Small POSIX helpers that every component shares.

#include <string_view>

namespace hosts_base {

// Writes every byte, repeating partial and interrupted writes. Returns 0, or
// the errno of the first other failure (EIO for a write that takes nothing).
// The whole text goes to one write call first, so short lines written from
// several threads stay whole.
int write_all(int fd, std::string_view bytes);

}  // namespace hosts_base
