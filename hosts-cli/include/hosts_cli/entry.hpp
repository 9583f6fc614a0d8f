#pragma once
// The tool's entry: parse, run, print, and the exit status.

#include <string>
#include <vector>

#include "hosts_cli/outcome.hpp"
#include "hosts_cli/run.hpp"

namespace hosts_cli::entry {

// Prints the outcome's rows to the stream its code chooses, in colour only
// when that stream is a terminal, and returns the code.
int print(const outcome::CommandOutcome& outcome, int out_fd = 1, int err_fd = 2);

// The whole run with the real program's seams.
int main(const std::vector<std::string>& arguments);
// The same with the given seams (tests).
int main_with(const std::vector<std::string>& arguments, const run::Seams& seams, int out_fd = 1,
              int err_fd = 2);

}  // namespace hosts_cli::entry
