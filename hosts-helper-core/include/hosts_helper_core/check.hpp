#pragma once
// The checks an apply request passes before the helper touches the hosts
// file: size limits, no imitation of the block's markup, no line breaks, the
// line grammar for every switched-on line, and no host name claimed with two
// addresses.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/rendering.hpp"
#include "hosts_ipc/messages.hpp"
#include "hosts_ipc/size.hpp"

namespace hosts_helper_core::check {

struct Limits {
  std::size_t request_octets = 0;  // set names, and line texts each with its line end
  std::size_t sets = 0;            // most sets in one request
  std::size_t name_octets = 0;     // longest set name
};

// The limits the helper serves with.
inline constexpr Limits helper_limits{
    .request_octets = hosts_ipc::largest_request_octets, .sets = 256, .name_octets = 256};

// The sets as they are to be written, names and lines unchanged and in order,
// or every issue found, in the order found.
std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<hosts_ipc::Issue>> check(
    std::span<const hosts_ipc::WireSet> sets, const Limits& limits);
std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<hosts_ipc::Issue>> check(
    std::span<const hosts_ipc::SetView> sets, const Limits& limits);

// Sets checked where they arrived: views into their message, which must
// outlive this, and for every line over all sets in order whether it is a
// switched-on entry that repeats an earlier one and is left out of the file.
struct Checked {
  std::span<const hosts_ipc::SetView> sets;
  std::vector<bool> repeated;
};

// What check finds, without copying the sets; the lines are classified once
// for both the check and the writing.
std::expected<Checked, std::vector<hosts_ipc::Issue>> check_in_place(std::span<const hosts_ipc::SetView> sets,
                                                                     const Limits& limits);

// The new file, as file.render would give it for the checked sets, in the
// pieces it is written from: the text outside the block stays a view into
// the file read.
hosts_core::block::Rendered render_pieces(const hosts_core::block::ManagedFile& file, const Checked& checked);

// The same joined into one text.
std::string render(const hosts_core::block::ManagedFile& file, const Checked& checked);

// The reason given when the quick classifier refuses a line that the
// grammar's worded reading finds nothing wrong with.
inline constexpr std::string_view unconfirmed_line = "the line did not pass the check of the line grammar";

// Why a switched-on line that the quick classifier refused is refused: the
// grammar's own words for it, or unconfirmed_line when it has none.
std::string refusal_reason(std::string_view text);

}  // namespace hosts_helper_core::check
