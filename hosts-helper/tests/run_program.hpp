#pragma once
// Runs a program to its end and collects what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace helper_testing {

struct Ran {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;
};

// A program started with its standard output on a pipe.
class Started {
 public:
  Started(const std::filesystem::path& program, std::vector<std::string> arguments) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    output_ = pipe_fds[0];
    if (spawned != 0) {
      ::close(output_);
      throw std::runtime_error("cannot start " + program.string());
    }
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
