#pragma once
// The preview's printed rectangle, as the preview tests compare it.

#include <string>

namespace tarnwick_preview_tests {

// Whether the printed rectangle is the expected one; an expected height
// with a "+" after it is a least height: a panel with a report grows to
// hold it whole.
inline bool stands_as(const std::string& said, const std::string& expected) {
  if (!expected.ends_with("+\n")) return said == expected;
  const std::string stem = expected.substr(0, expected.rfind(' ') + 1);
  if (!said.starts_with(stem) || !said.ends_with("\n")) return false;
  return std::stoi(said.substr(stem.size())) > std::stoi(expected.substr(stem.size()));
}

}  // namespace tarnwick_preview_tests
