#pragma once
// Runs the built application as a whole process with an environment of the
// test's choosing, its output and errors kept in files.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hosts_testing/testing.hpp"

namespace tarnwick_process {

// A program that ends by itself ends under the options of a sanitized run
// too, so that its suppressions hold.
inline std::vector<std::string> with_sanitizer_options(std::vector<std::string> environment) {
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

struct Ran {
  int status = -1;  // the exit status, or -1 when it did not exit by itself
  std::string out;
  std::string err;
};

class Running {
 public:
  Running(const std::filesystem::path& folder, const std::vector<std::string>& words,
          const std::vector<std::string>& environment)
      : out_(folder / "out"), err_(folder / "err") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argument_copies = words;
    std::vector<std::string> environment_copies = environment;
    std::vector<char*> argv;
    for (auto& word : argument_copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment_copies) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Running() { stop(); }

  // Waits until `ready` holds or the program ends, for at most 30 seconds.
  bool wait_for(const std::function<bool()>& ready) {
    for (int i = 0; i < 3000; ++i) {
      if (ready()) return true;
      int status = 0;
      if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return ready();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Waits for the end; a program still running is killed.
  Ran finish(bool kill = false) {
    if (pid_ > 0) {
      if (kill) ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    return {ended_, hosts_testing::read_file(out_), hosts_testing::read_file(err_)};
  }

 private:
  void stop() {
    if (pid_ > 0) finish(true);
  }
  std::filesystem::path out_;
  std::filesystem::path err_;
  pid_t pid_ = -1;
  int ended_ = -1;
};

inline Ran run(const std::filesystem::path& folder, const std::vector<std::string>& words,
               const std::vector<std::string>& environment) {
  Running running(folder, words, environment);
  return running.finish();
}

}  // namespace tarnwick_process
