/*
 * Gives tests temporary folders, scoped environment variables, file access that throws and ways to
 * run a program. The folder and variable helpers do their work in the constructor and undo it in
 * the destructor, so the order of declaration decides what is still in place. The run functions
 * build on each other: the script runner prepares a folder and a variable, then calls the
 * in-memory runner, which reads back what the file runner captured.
 */
#include "hosts_testing/testing.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "hosts_base/io.hpp"

namespace hosts_testing {

TempDir::TempDir() {
  // mkdtemp replaces the X letters in place, so it needs a writable string, and the path is taken
  // from it afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows links, so a linked folder is skipped to leave its target alone.
    // The change comes before the iterator steps on, which lets it enter a folder that was closed.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The old value is copied because setting the variable may invalidate the pointer. A variable
  // that was not set leaves old_ empty and is unset again at the end.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (auto written = hosts_base::write_in_place(path, bytes); !written) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             hosts_base::error_text(written.error()));
  }
}

std::string read_file(const std::filesystem::path& path) {
  auto bytes = hosts_base::read_file(path, hosts_base::Links::Follow);
  if (!bytes) {
    throw std::runtime_error("cannot read " + path.string() + ": " + hosts_base::error_text(bytes.error()));
  }
  return std::move(*bytes);
}

int run_to_file(const std::vector<std::string>& words, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error copies descriptor 1, so this must follow the action that opens the file there.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The argument array needs writable characters, and these copies must stay alive until the spawn
  // call returns. The first word is the program's path, so the list must not be empty.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (auto& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit with 3 gives 3; a program ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Ran run_to_end(const std::vector<std::string>& words) {
  const TempDir folder;
  const int status = run_to_file(words, folder / "output");
  // The output is read into the result before the folder is destroyed on return.
  return {status, read_file(folder / "output")};
}

Ran run_bench_script(const std::string& sandbox, const std::string& script, const std::string& programs,
                     const std::string& other, int runs, std::optional<std::string> in_force) {
  const TempDir work;
  // The program inherits the environment at its start, so the variable must be set before the run;
  // it is put back after the run has ended.
  const ScopedEnv knob("BENCH_IN_FORCE", std::move(in_force));
  return run_to_end({sandbox, script, programs, other, work.path().string(), std::to_string(runs)});
}

}  // namespace hosts_testing
