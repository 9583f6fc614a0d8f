// A sets file too large for anything the helper could take is refused
// unread, and one that needs more memory than there is to read is refused
// rather than ending the program.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_testing/sanitizers.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_config::Configuration;
using hosts_config::largest_sets_file_octets;

const std::string head = "version = 1\n\n[[sets]]\nid = 1\nname = \"Dev\"\nentries = [\n";

std::string refusal_of(const fs::path& file) {
  const auto read = Configuration::read_from(file);
  return read ? std::string("read") : hosts_config::text_of(read.error().reason);
}

TEST(SetsFileSize, AboveTheCapIsRefusedUnreadAtTheCapItIsRead) {
  hosts_testing::TempDir dir;
  const fs::path file = dir / "sets";
  const std::string too_large = "cannot be read (the file is larger than 50331648 octets, more than the helper could "
                                "ever take)";
  // The text at the cap exactly: one switched-off line filling it.
  const std::string tail = "\" },\n]\n";
  const std::string line_head = "    { on = false, line = \"";
  std::string text = head + line_head;
  text.append(largest_sets_file_octets - text.size() - tail.size(), 'x');
  text += tail;
  ASSERT_EQ(text.size(), largest_sets_file_octets);
  hosts_testing::write_file(file, text);
  EXPECT_EQ(refusal_of(file), "read");
  // One octet more, and a sparse file of 8 GiB.
  text.insert(line_head.size() + head.size(), "x");
  hosts_testing::write_file(file, text);
  EXPECT_EQ(refusal_of(file), too_large);
  hosts_testing::write_file(file, head);
  fs::resize_file(file, 8ull << 30);
  EXPECT_EQ(refusal_of(file), too_large);
}

TEST(SetsFileSize, RunningOutOfMemoryWhileReadingIsARefusal) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole space";
  hosts_testing::TempDir dir;
  const fs::path file = dir / "sets";
  std::string text = head;
  for (int i = 0; i < 1'000'000; ++i) text += "    { on = false, line = \"x\" },\n";
  hosts_testing::write_file(file, text + "]\n");
  const pid_t child = ::fork();
  if (child == 0) {
    // Room for less than the file and what is read from it.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (24u << 20);
    const rlimit limit{.rlim_cur = room, .rlim_max = room};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    const std::string said = refusal_of(file);
    if (said == "cannot be read (there is not enough memory to read it)") ::_exit(0);
    std::fprintf(stderr, "%s\n", said.c_str());
    std::fflush(stderr);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the reading ended the program";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
