#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "hosts_testing/sanitizers.hpp"

namespace {

// The heap's huge pages begin at its first huge-page edge; the run's first
// large buffer (a sets file of megabytes, read whole) must not start short
// of it, where it would be touched a small page at a time.
TEST(ToolMemory, TheFirstLargeBufferStartsOnAHugePageEdge) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("'" HEAP_PROBE_PROGRAM "'", "r"), ::pclose);
  ASSERT_TRUE(pipe);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_EQ(std::string(line), "on the edge\n");
}

}  // namespace
