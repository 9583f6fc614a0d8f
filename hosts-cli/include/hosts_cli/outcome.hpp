#pragma once
// What one command of the tool produced: its rows and its exit status.

#include <cstdint>
#include <string>
#include <vector>

namespace hosts_cli::parse {
struct ParseFailure;
}

namespace hosts_cli::outcome {

// Only the status report colours its rows.
enum class Tone : std::uint8_t { Plain = 0, Green = 1, Red = 2 };

struct Row {
  std::string text;  // without its line end
  Tone tone = Tone::Plain;
  friend bool operator==(const Row&, const Row&) = default;
};

// Exit statuses, one meaning each across all commands.
namespace code {
inline constexpr std::uint8_t done = 0;
inline constexpr std::uint8_t could_not = 1;
inline constexpr std::uint8_t wrong_request = 2;
inline constexpr std::uint8_t not_approved = 3;
inline constexpr std::uint8_t no_answer = 4;
inline constexpr std::uint8_t older_helper = 5;
}  // namespace code

struct CommandOutcome {
  std::vector<Row> rows;
  std::uint8_t code = 0;

  static CommandOutcome line(std::uint8_t code, std::string text);
  static CommandOutcome for_parse_failure(const parse::ParseFailure& failure);
  friend bool operator==(const CommandOutcome&, const CommandOutcome&) = default;
};

}  // namespace hosts_cli::outcome
