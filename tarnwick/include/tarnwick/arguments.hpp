#pragma once
// The process arguments as the application reads them: an option is present
// when any argument, the program path included, is exactly that word, and a
// value is always the third element, wherever the option stands.

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct Arguments {
  std::vector<std::string> words;  // the program path first; invalid UTF-8 replaced

  static Arguments of(int argc, char** argv);

  bool has(std::string_view option) const;
  std::optional<std::string> value() const;
};

}  // namespace tarnwick
