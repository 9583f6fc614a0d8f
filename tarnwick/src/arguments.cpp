/*
 * Holds the command line as UTF-8 words, program name included.
 */
#include "tarnwick/arguments.hpp"

#include <algorithm>

#include "hosts_base/text.hpp"

namespace tarnwick {

Arguments Arguments::of(int argc, char** argv) {
  Arguments arguments;
  for (int i = 0; i < argc; ++i) arguments.words.push_back(hosts_base::lossy_utf8(argv[i]));
  return arguments;
}

bool Arguments::has(std::string_view option) const {
  return std::ranges::find(words, option) != words.end();
}

// In `tarnwick --start-with-system on` the words are numbered from 0, so index 2 is `on`.
std::optional<std::string> Arguments::value() const {
  if (words.size() < 3) return std::nullopt;
  return words[2];
}

}  // namespace tarnwick
