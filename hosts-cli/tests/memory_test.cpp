#include <gtest/gtest.h>

#include <string>

#include "hosts_cli/memory.hpp"
#include "hosts_testing/sanitizers.hpp"
#include "hosts_testing/testing.hpp"

namespace {

// The heap's huge pages begin at its first huge-page edge; the run's first
// large buffer (a sets file of megabytes, read whole) must not start short
// of it, where it would be touched a small page at a time.
TEST(ToolMemory, TheFirstLargeBufferStartsOnAHugePageEdge) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own";
  hosts_testing::TempDir dir;
  ASSERT_EQ(hosts_testing::run_to_file({HEAP_PROBE_PROGRAM}, dir / "said"), 0);
  EXPECT_EQ(hosts_testing::read_file(dir / "said"), "on the edge\n");
}

// Laying the heap out touches a fresh huge page; a run that reads a small
// sets file is cheaper without it, one that reads a large file is not.
TEST(ToolMemory, OnlyARunReadingALargeFileLaysTheHeapOut) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own";
  hosts_testing::TempDir dir;
  const struct {
    std::size_t octets;
    const char* said;
  } cases[] = {{0, "not laid out\n"},
               {hosts_cli::memory::large_file_octets - 1, "not laid out\n"},
               {hosts_cli::memory::large_file_octets, "on the edge\n"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.octets);
    hosts_testing::write_file(dir / "sets", std::string(each.octets, '#'));
    ASSERT_EQ(hosts_testing::run_to_file({HEAP_PROBE_PROGRAM, "reading", (dir / "sets").string()}, dir / "said"),
              0);
    EXPECT_EQ(hosts_testing::read_file(dir / "said"), each.said);
  }
  ASSERT_EQ(hosts_testing::run_to_file({HEAP_PROBE_PROGRAM, "reading", (dir / "missing").string()}, dir / "said"),
            0);
  EXPECT_EQ(hosts_testing::read_file(dir / "said"), "not laid out\n");
}

}  // namespace
