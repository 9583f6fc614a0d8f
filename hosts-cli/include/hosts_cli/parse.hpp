/*
 * Models a command line as values: either a Command variant holding one typed request, or a
 * ParseFailure saying why there is none. Failures that concern a known command carry its index in
 * `words` instead of a text, so the message can be worded later from the same table.
 */
#pragma once
// The tool's command line: seven command words and their arguments.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hosts_cli/apply_types.hpp"

namespace hosts_cli::parse {

// The command words, by index.
inline constexpr const char* words[] = {"help", "status", "on", "off", "toggle", "install", "update"};
namespace index {
// Positions in `words`. Both lists must keep the same order, because the parser compares against
// words[index::on] and the like, and failure messages look the word up again.
inline constexpr std::size_t help = 0, status = 1, on = 2, off = 3, toggle = 4, install = 5, update = 6;
}

struct Help {
  friend bool operator==(const Help&, const Help&) = default;
};
struct Status {
  friend bool operator==(const Status&, const Status&) = default;
};
struct Switch {
  apply::Toggle toggle;
  friend bool operator==(const Switch&, const Switch&) = default;
};
// No directory means that nothing was typed after `install`.
struct Install {
  std::optional<std::string> directory;  // exactly as typed
  friend bool operator==(const Install&, const Install&) = default;
};
struct Update {
  friend bool operator==(const Update&, const Update&) = default;
};
using Command = std::variant<Help, Status, Switch, Install, Update>;

namespace failures {
// Keeps the typed word, since it has no index in `words`.
struct Unknown {
  std::string word;
  friend bool operator==(const Unknown&, const Unknown&) = default;
};
struct Missing {
  std::size_t command = 0;
  friend bool operator==(const Missing&, const Missing&) = default;
};
struct TooMany {
  std::size_t command = 0;
  friend bool operator==(const TooMany&, const TooMany&) = default;
};
}  // namespace failures

struct ParseFailure {
  std::variant<failures::Unknown, failures::Missing, failures::TooMany> why;
  friend bool operator==(const ParseFailure&, const ParseFailure&) = default;
};

using Parsed = std::expected<Command, ParseFailure>;

Parsed parse(const std::vector<std::string>& arguments);
// `rest` is what follows the command word, and `command` is used only for failures.
Parsed switching(apply::SwitchKind kind, std::size_t command, const std::vector<std::string>& rest);
Parsed taking_nothing(std::size_t command, std::size_t remaining, Command command_value);

}  // namespace hosts_cli::parse
