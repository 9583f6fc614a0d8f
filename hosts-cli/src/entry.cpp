#include "hosts_cli/entry.hpp"

#include <unistd.h>

#include <cerrno>

#include "hosts_cli/parse.hpp"
#include "hosts_cli/render.hpp"

namespace hosts_cli::entry {
namespace {

// Writes everything it can; a failure is ignored, the code still stands.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int print(const outcome::CommandOutcome& outcome, int out_fd, int err_fd) {
  const int fd = outcome.code == outcome::code::done ? out_fd : err_fd;
  if (!outcome.rows.empty()) {
    const auto texts = render::render(outcome.rows, ::isatty(fd) == 1);
    std::string text;
    for (const auto& t : texts) {
      text += t;
      text += '\n';
    }
    write_all(fd, text);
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
  const auto parsed = parse::parse(arguments);
  if (!parsed) return print(outcome::CommandOutcome::for_parse_failure(parsed.error()));
  return print(run::run(*parsed));
}

}  // namespace hosts_cli::entry
