/*
 * Calls load() for real; the streamed error() is evaluated only when the expectation fails.
 */
#include <gtest/gtest.h>

#include "hosts_update/libraries.hpp"

namespace {

namespace libraries = hosts_update::libraries;

TEST(Libraries, BothLibrariesAndEveryFunctionTheUpdaterCallsAreFound) {
  const auto loaded = libraries::load();
  EXPECT_TRUE(loaded.has_value()) << loaded.error();
}

}  // namespace
