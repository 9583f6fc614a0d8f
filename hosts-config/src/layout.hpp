#pragma once
// What the writer puts at the top of every sets file, shared with the
// reader of that exact layout.

#include <string_view>

namespace hosts_config::layout {

// The header comment's lines, each written as a comment.
inline constexpr std::string_view header_comment[] = {
    "tarnwick \u2014 the sets you own.",
    "",
    "Yours to edit. The product reads this file and writes the managed block of the system",
    "hosts file from it, never the other way round. `on` says the entry is in force.",
};

}  // namespace hosts_config::layout
