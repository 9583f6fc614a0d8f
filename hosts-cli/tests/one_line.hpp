#pragma once
// The outcome of a command that prints one line, short enough for a row of a
// table of cases.

#include <cstdint>
#include <string>
#include <utility>

#include "hosts_cli/outcome.hpp"

namespace hosts_cli_testing {

inline hosts_cli::outcome::CommandOutcome one(std::uint8_t code, std::string text) {
  return hosts_cli::outcome::CommandOutcome::line(code, std::move(text));
}

}  // namespace hosts_cli_testing
