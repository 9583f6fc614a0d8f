/*
 * Takes one run from its arguments to its exit status. A command that parses is run with the
 * seams, and a parse failure becomes an outcome as well, so both are printed in the same way.
 */
#include "hosts_cli/entry.hpp"

#include <unistd.h>

#include <cerrno>

#include "hosts_base/io.hpp"
#include "hosts_cli/parse.hpp"
#include "hosts_cli/render.hpp"

namespace hosts_cli::entry {
int print(const outcome::CommandOutcome& outcome, int out_fd, int err_fd) {
  // Only code 0 selects out_fd; the usage text after a parse failure goes to err_fd.
  const int fd = outcome.code == outcome::code::done ? out_fd : err_fd;
  if (!outcome.rows.empty()) {
    std::string text;
    render::render_lines(outcome.rows, ::isatty(fd) == 1, text);
    (void)hosts_base::write_all(fd, text);
  }
  return outcome.code;
}

int main_with(const std::vector<std::string>& arguments, const run::Seams& seams, int out_fd, int err_fd) {
  const auto parsed = parse::parse(arguments);
  const auto outcome =
      parsed ? run::run_with(*parsed, seams) : outcome::CommandOutcome::for_parse_failure(parsed.error());
  return print(outcome, out_fd, err_fd);
}

int main(const std::vector<std::string>& arguments) {
  return main_with(arguments, run::system_seams());
}

}  // namespace hosts_cli::entry
