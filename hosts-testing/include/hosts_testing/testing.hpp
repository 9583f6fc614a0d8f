#pragma once
// Test helpers: a folder that disappears with its owner, environment
// variables set for one scope, and whole-file reads and writes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hosts_testing {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the value goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) one environment variable and puts the old
// value back when the scope ends.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A temporary folder that is HOME for as long as the value lives.
class TempHome {
 public:
  TempHome() : home_("HOME", dir_.path().string()), profile_("USERPROFILE", std::nullopt) {}
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedEnv home_;
  ScopedEnv profile_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

// Runs a program (the first word, a path) to its end with its standard output
// and error in a file; its exit status, or -1 when it did not start or exit.
int run_to_file(const std::vector<std::string>& words, const std::filesystem::path& output);

// The same with the output kept in memory: the exit status (or -1) and the
// standard output and error together.
struct Ran {
  int status = -1;
  std::string output;
};
Ran run_to_end(const std::vector<std::string>& words);

// One of the whole-process benchmark scripts of scripts/sandboxed/ run
// through in the private sandbox (`sandbox`, scripts/sandbox) as
// `script PROGRAMS OTHER WORK RUNS`, WORK a fresh folder, with BENCH_IN_FORCE
// set to `in_force` (unset with nullopt).
Ran run_bench_script(const std::string& sandbox, const std::string& script, const std::string& programs,
                     const std::string& other, int runs, std::optional<std::string> in_force);

}  // namespace hosts_testing
