/*
 * Builds the usage text from a table of commands, framed by a heading and a closing note.
 */
#include "hosts_cli/help.hpp"

#include <fmt/format.h>

namespace hosts_cli::help {

std::vector<std::string> help_lines() {
  struct Command {
    const char* synopsis;
    const char* description;
  };
  // Kept by hand apart from the parser's words, so a new command must be added in both places.
  static constexpr Command commands[] = {
      {"help", "prints this list"},
      {"status", "names every set and what is in effect"},
      {"on <name> [host]", "enables a set, or one entry of it, and applies"},
      {"off <name> [host]", "disables a set, or one entry of it, and applies"},
      {"toggle <name> [host]", "switches a set, or one entry of it, and applies"},
      {"install [path]", "puts the command on PATH"},
      {"update", "installs the newest release, if there is one"},
  };
  std::vector<std::string> lines = {"Usage: tarnwick <command> [arguments]", ""};
  // Pads each synopsis to 20 columns, exactly the length of "toggle <name> [host]"; a longer one
  // would push its description out of line.
  for (const auto& c : commands) lines.push_back(fmt::format("  {:<20}   {}", c.synopsis, c.description));
  lines.push_back("");
  lines.push_back("<name> is a set, or a host carried by an entry of any set.");
  return lines;
}

}  // namespace hosts_cli::help
