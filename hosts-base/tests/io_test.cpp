#include "hosts_base/io.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace {

TEST(WriteAll, WritesEverythingOrSaysWhyNot) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // More than a pipe holds at once comes through in several writes.
  const std::string text(100'000, 'x');
  pid_t reader = ::fork();
  if (reader == 0) {
    ::close(fds[1]);
    std::size_t got = 0;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got += static_cast<std::size_t>(n);
    ::_exit(got == text.size() ? 0 : 1);
  }
  ::close(fds[0]);
  EXPECT_EQ(hosts_base::write_all(fds[1], text), 0);
  ::close(fds[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(hosts_base::write_all(-1, "x"), EBADF);
  EXPECT_EQ(hosts_base::write_all(-1, ""), 0) << "nothing to write is no failure";

  // A pipe whose reader is gone: EPIPE, with SIGPIPE held off for the test.
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  auto* old = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(hosts_base::write_all(fds[1], "x"), EPIPE);
  std::signal(SIGPIPE, old);
  ::close(fds[1]);
}

}  // namespace
