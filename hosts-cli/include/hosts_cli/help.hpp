#pragma once

#include <string>
#include <vector>

namespace hosts_cli::help {

// The usage text, eleven lines.
std::vector<std::string> help_lines();

}  // namespace hosts_cli::help
