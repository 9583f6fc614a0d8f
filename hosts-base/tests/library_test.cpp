#include "hosts_base/library.hpp"

#include <gtest/gtest.h>

namespace {

namespace library = hosts_base::library;

// A machine without a library, or a library without a function, gets the
// loader's words, not a crash.
TEST(Libraries, AMissingLibraryOrFunctionIsNamed) {
  const auto absent = library::open("libtarnwick-absent.so.1");
  ASSERT_FALSE(absent.has_value());
  EXPECT_NE(absent.error().find("libtarnwick-absent.so.1"), std::string::npos) << absent.error();

  const auto c = library::open("libc.so.6");
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_TRUE(library::find(*c, "getpid").has_value());
  const auto missing = library::find(*c, "tarnwick_no_such_function");
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("tarnwick_no_such_function"), std::string::npos) << missing.error();
}

}  // namespace
