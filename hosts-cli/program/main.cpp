// tarnwick-cli: one command per run, its rows on standard output when it
// succeeded and on standard error otherwise, and its code as the exit status.

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "hosts_cli/entry.hpp"

int main(int argc, char** argv) {
  // A closed pipe must not end the tool before it exits with its own code.
  std::signal(SIGPIPE, SIG_IGN);
  // The HTTPS client library is loaded and set up by `update` alone, so
  // that every other command starts without it.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return hosts_cli::entry::main(arguments);
}
