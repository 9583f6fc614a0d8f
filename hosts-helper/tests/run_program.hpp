#pragma once
// Runs a program to its end and collects what it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code_signing/signing_fixture.hpp"

namespace helper_testing {

struct Ran {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;
};

// A program started with its standard output on a pipe.
class Started {
 public:
  Started(const std::filesystem::path& program, std::vector<std::string> arguments) {
    const signing_fixture::Spawned spawned = signing_fixture::spawn_on_pipe(program, std::move(arguments), 1);
    pid_ = spawned.pid;
    output_ = spawned.our_end;
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  ~Started() {
    if (output_ >= 0) finish();
  }

  Ran finish() {
    Ran ran;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) break;
      ran.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output_);
    output_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

inline Ran run(const std::filesystem::path& program, std::vector<std::string> arguments) {
  return Started(program, std::move(arguments)).finish();
}

}  // namespace helper_testing
