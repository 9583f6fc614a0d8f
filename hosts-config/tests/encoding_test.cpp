#include <gtest/gtest.h>

#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_config::Configuration;

// The file's check runs eight octets at a time over ASCII: every sequence
// is tried at each place against those words, inside a comment and as the
// file's very end.
TEST(SetsFileEncoding, EverySequenceIsJudgedWhereverItFalls) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", true},
      {"\xE2\x80\x94", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3\xA9\xE2\x80\x94", true},
      {"\xC3x", false},
      {"\x80", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\xE2\x80", false},
      {"ok\xFF", false},
  };
  hosts_testing::TempDir dir;
  const auto path = dir / "sets";
  for (const auto& [bytes, valid] : cases) {
    for (std::size_t offset = 0; offset < 10; ++offset) {
      for (const bool at_end : {false, true}) {
        const std::string comment = "# " + std::string(offset, 'a') + bytes;
        const std::string text = at_end ? "version = 1\n" + comment : comment + "\nversion = 1\n";
        SCOPED_TRACE(text);
        hosts_testing::write_file(path, text);
        const auto read = Configuration::read_from(path);
        if (valid) {
          EXPECT_TRUE(read.has_value()) << read.error().display();
        } else {
          ASSERT_FALSE(read.has_value());
          EXPECT_NE(read.error().display().find("the file is not valid UTF-8"), std::string::npos);
        }
      }
    }
  }
}

}  // namespace
