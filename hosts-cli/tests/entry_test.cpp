/*
 * Checks which descriptor an outcome's rows go to, what they look like there and which code comes
 * back. The tests hand `print` or `main_with` the ends of pipes, or a pseudo-terminal, and compare
 * the octets that come out at the far side. An outcome with code 0 goes to the first descriptor,
 * the codes 2 and 4 used here go to the second. A pipe is drained only after the call that writes
 * to it.
 */
#include "hosts_cli/entry.hpp"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"

namespace {

using namespace hosts_cli;
using outcome::CommandOutcome;
using outcome::Tone;

// Everything written to a descriptor by `write`, read back from a pipe.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  // The write end is closed first, since a read meets the end of the text only when no writer is
  // left; otherwise the loop would block. The -1 then keeps the destructor from closing that
  // number a second time, so a pipe is good for one drain.
  std::string drain() {
    ::close(fds[1]);
    fds[1] = -1;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }
};

const CommandOutcome status_like{{{"Dev  on", Tone::Green}, {"  x  off", Tone::Red}}, 0};

TEST(Entry, CodesChooseTheStreamAndRowsEndInOneLineEnd) {
  Pipe out, err;
  EXPECT_EQ(entry::print(status_like, out.fds[1], err.fds[1]), 0);
  EXPECT_EQ(out.drain(), "Dev  on\n  x  off\n") << "no colour into a pipe";
  EXPECT_EQ(err.drain(), "");

  Pipe out2, err2;
  EXPECT_EQ(entry::print(CommandOutcome::line(4, "no answer"), out2.fds[1], err2.fds[1]), 4);
  EXPECT_EQ(out2.drain(), "");
  EXPECT_EQ(err2.drain(), "no answer\n");

  Pipe out3, err3;
  EXPECT_EQ(entry::print(CommandOutcome{{}, 0}, out3.fds[1], err3.fds[1]), 0);
  EXPECT_EQ(out3.drain(), "") << "no rows print nothing, not even a line end";
}

TEST(Entry, ColourOnlyOnATerminal) {
  int controller = -1, terminal = -1;
  ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  termios mode{};
  ::tcgetattr(terminal, &mode);
  ::cfmakeraw(&mode);  // no line-end translation on the way back
  ::tcsetattr(terminal, TCSANOW, &mode);
  Pipe err;
  EXPECT_EQ(entry::print(status_like, terminal, err.fds[1]), 0);
  char buffer[256] = {};
  const ssize_t n = ::read(controller, buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "\x1b[32mDev  on\x1b[0m\n\x1b[31m  x  off\x1b[0m\n");

  // A failing command's rows are plain, so even a terminal shows no colour.
  Pipe out;
  // The terminal takes the place of standard error here, because code 2 sends the row to the
  // second descriptor.
  EXPECT_EQ(entry::print(CommandOutcome::line(2, "wrong"), out.fds[1], terminal), 2);
  const ssize_t m = ::read(controller, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(m)), "wrong\n");
  ::close(controller);
  ::close(terminal);
}

TEST(Entry, RefusedCommandLinesGoToStandardErrorWithUsage) {
  run::Seams nothing;  // no seam is reached for a refused command line
  Pipe out, err;
  EXPECT_EQ(entry::main_with({"help", "me"}, nothing, out.fds[1], err.fds[1]), 2);
  EXPECT_EQ(out.drain(), "");
  const auto text = err.drain();
  EXPECT_TRUE(text.starts_with("\u201chelp\u201d was given more arguments than it takes\n\nUsage: tarnwick"));
  EXPECT_TRUE(text.ends_with("<name> is a set, or a host carried by an entry of any set.\n"));
}

}  // namespace
