#include <gtest/gtest.h>

#include "hosts_update/libraries.hpp"

namespace {

namespace libraries = hosts_update::libraries;

TEST(Libraries, BothLibrariesAndEveryFunctionTheUpdaterCallsAreFound) {
  const auto loaded = libraries::load();
  EXPECT_TRUE(loaded.has_value()) << loaded.error();
}

// A machine without one of them gets the loader's words, not a crash.
TEST(Libraries, AMissingLibraryOrFunctionIsNamed) {
  const auto absent = libraries::open("libtarnwick-absent.so.1");
  ASSERT_FALSE(absent.has_value());
  EXPECT_NE(absent.error().find("libtarnwick-absent.so.1"), std::string::npos) << absent.error();

  const auto c = libraries::open("libc.so.6");
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_TRUE(libraries::find(*c, "getpid").has_value());
  const auto missing = libraries::find(*c, "tarnwick_no_such_function");
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("tarnwick_no_such_function"), std::string::npos) << missing.error();
}

}  // namespace
