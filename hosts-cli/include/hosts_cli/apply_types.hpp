#pragma once
// One switching request of the command line.

#include <cstdint>
#include <string>
#include <variant>

namespace hosts_cli::apply {

enum class SwitchKind : std::uint8_t { On = 0, Off = 1, Toggle = 2 };

namespace targets {
// One word: a set name, or a host carried by an entry of any set.
struct Named {
  std::string word;
  friend bool operator==(const Named&, const Named&) = default;
};
// A set word and a host word.
struct Pair {
  std::string set;
  std::string host;
  friend bool operator==(const Pair&, const Pair&) = default;
};
}  // namespace targets

using Target = std::variant<targets::Named, targets::Pair>;

struct Toggle {
  SwitchKind kind = SwitchKind::Toggle;
  Target target;
  friend bool operator==(const Toggle&, const Toggle&) = default;
};

}  // namespace hosts_cli::apply
