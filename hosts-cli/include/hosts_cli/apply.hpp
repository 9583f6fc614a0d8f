#pragma once
// Switching a set, or one entry of it, through the helper, and the rows that
// report what happened.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_cli/apply_types.hpp"
#include "hosts_cli/outcome.hpp"
#include "hosts_client/switching.hpp"

namespace hosts_cli::apply {

using hosts_core::block::BlockSet;
using outcome::CommandOutcome;

// The transport of one command: whatever connection the command opened.
struct ToolTransport {
  hosts_client::Ask* to = nullptr;
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) { return to->ask(request); }
};

using ToolSwitching = hosts_client::Switching<ToolTransport>;

// Addresses the target among the sets in force and presses the change.
CommandOutcome apply_toggle(const Toggle& toggle, ToolSwitching& switching);

// Switches one line of the sets in force, unless it is already in the
// wanted state.
CommandOutcome toggle_entry(SwitchKind kind, std::size_t set, std::size_t line, ToolSwitching& switching);

// The rows and code for the helper's answer; `success` is shown when the
// change was made or already in place.
CommandOutcome report(const hosts_client::Outcome& outcome, std::string success);

CommandOutcome ambiguous(std::string_view word, const std::vector<std::string>& candidates);
CommandOutcome not_found(std::string_view kind, std::string_view word,
                         const std::vector<std::string>& set_names);
std::vector<std::string> refusal_lines(const std::vector<hosts_ipc::Issue>& issues);

// Every set's name, in list order.
std::vector<std::string> names(const std::vector<BlockSet>& sets);

}  // namespace hosts_cli::apply
