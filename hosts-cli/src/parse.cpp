/*
 * Turns the arguments into a command or a failure by comparing the first one with the command
 * words, exactly and with regard to case. Only the number of further arguments is checked here;
 * whether a set or host exists is settled when the command runs.
 */
#include "hosts_cli/parse.hpp"

namespace hosts_cli::parse {

// `command_value` is returned only if no arguments remain.
Parsed taking_nothing(std::size_t command, std::size_t remaining, Command command_value) {
  if (remaining > 0) return std::unexpected(ParseFailure{failures::TooMany{command}});
  return command_value;
}

// One argument is a set or a host, two are a set and a host in that order: "on work box" gives
// Pair{"work", "box"}.
Parsed switching(apply::SwitchKind kind, std::size_t command, const std::vector<std::string>& rest) {
  switch (rest.size()) {
    case 0:
      return std::unexpected(ParseFailure{failures::Missing{command}});
    case 1:
      return Switch{apply::Toggle{kind, apply::targets::Named{rest[0]}}};
    case 2:
      return Switch{apply::Toggle{kind, apply::targets::Pair{rest[0], rest[1]}}};
    default:
      return std::unexpected(ParseFailure{failures::TooMany{command}});
  }
}

Parsed parse(const std::vector<std::string>& arguments) {
  // No arguments at all count as `help`, and front() below needs at least one.
  if (arguments.empty()) return Help{};
  const std::string& word = arguments.front();
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (word == words[index::help]) return taking_nothing(index::help, rest.size(), Help{});
  if (word == words[index::status]) return taking_nothing(index::status, rest.size(), Status{});
  if (word == words[index::on]) return switching(apply::SwitchKind::On, index::on, rest);
  if (word == words[index::off]) return switching(apply::SwitchKind::Off, index::off, rest);
  if (word == words[index::toggle]) return switching(apply::SwitchKind::Toggle, index::toggle, rest);
  if (word == words[index::install]) {
    if (rest.empty()) return Install{};
    if (rest.size() == 1) return Install{rest[0]};
    return std::unexpected(ParseFailure{failures::TooMany{index::install}});
  }
  if (word == words[index::update]) return taking_nothing(index::update, rest.size(), Update{});
  return std::unexpected(ParseFailure{failures::Unknown{word}});
}

}  // namespace hosts_cli::parse
