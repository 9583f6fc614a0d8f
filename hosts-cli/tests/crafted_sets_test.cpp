// The built tool with sets files made to exhaust it: each is refused in
// words with the exit status of a sets file that could not be read, never
// read whole, and the tool's memory stays small.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts_testing/sanitizers.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string errors;
  long peak_kib = 0;
};

// The tool with this home, its standard error kept, and its peak memory.
Ran run_tool(const fs::path& home, const std::string& command, const fs::path& errors) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("HOME", home.c_str(), 1);
    std::FILE* file = std::freopen(errors.c_str(), "w", stderr);
    if (file == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(120);
    if (command == "status") {
      ::execl(TOOL_PROGRAM, TOOL_PROGRAM, command.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl(TOOL_PROGRAM, TOOL_PROGRAM, command.c_str(), "Dev", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  Ran ran;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.errors = hosts_testing::read_file(errors);
  ran.peak_kib = usage.ru_maxrss;
  return ran;
}

TEST(CraftedSetsFile, IsRefusedInWordsWithoutAbortAndInSmallMemory) {
  hosts_testing::TempDir dir;
  const fs::path home = dir / "home";
  const fs::path sets = home / "Library/Application Support/Tarnwick/sets";
  fs::create_directories(sets.parent_path());
  const std::string head = "version = 1\n\n[[sets]]\nid = 1\nname = \"Dev\"\nentries = [\n";
  struct Case {
    const char* what;
    void (*make)(const fs::path& file, const std::string& head);
  };
  const Case cases[] = {
      {"a switched-off line of 70 MiB",
       [](const fs::path& file, const std::string& head) {
         std::ofstream out(file, std::ios::binary);
         out << head << "    { on = false, line = \"" << std::string(70u << 20, 'x') << "\" },\n]\n";
       }},
      {"a sparse file of 2 GiB",
       [](const fs::path& file, const std::string& head) {
         hosts_testing::write_file(file, head);
         fs::resize_file(file, 2ull << 30);
       }},
      {"five million short lines",
       [](const fs::path& file, const std::string& head) {
         std::string text = head;
         text.reserve(head.size() + 5'000'000 * 30);
         for (int i = 0; i < 5'000'000; ++i) text += "    { on = false, line = \"x\" },\n";
         hosts_testing::write_file(file, text + "]\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(sets, head);
    for (const std::string command : {"on", "status"}) {
      SCOPED_TRACE(command);
      const Ran ran = run_tool(home, command, dir / "errors");
      // The tool's status for a sets file that could not be read.
      EXPECT_EQ(ran.status, 1) << ran.errors;
      EXPECT_NE(ran.errors.find("is larger than 50331648 octets, more than the helper could ever take"),
                std::string::npos)
          << ran.errors;
      // The sanitizers' shadow memory comes on top of the tool's own.
      const long most_kib = hosts_testing::heap_is_the_sanitizers ? 256 * 1024 : 64 * 1024;
      EXPECT_LT(ran.peak_kib, most_kib) << "the tool read more than it refused";
    }
    fs::remove(sets);
  }
}

}  // namespace
