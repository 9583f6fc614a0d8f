/*
 * Writes sets files holding good and bad UTF-8 sequences and checks that Configuration::read_from
 * takes the good ones and refuses the bad ones with the same message. The first test moves each
 * sequence through a comment; the second patches it into a rendered entry, where the text read
 * back must match too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
  // The bad ones are a lead byte without its continuation, a lone continuation byte, an overlong
  // form, a surrogate (U+D800), a value above U+10FFFF (U+110000), a sequence cut short and a byte
  // that UTF-8 never uses.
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
    // Ten offsets cover all eight alignments: after the two bytes of "# " the sequence starts at
    // byte 2 to 11 of the file, or at byte 14 to 23 when the 12-byte version line comes first.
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

// The same judgement for a text in the writer's own layout, whose reader
// looks at the octets of its strings only.
TEST(SetsFileEncoding, AnEntryOfTheWritersLayoutIsJudgedToo) {
  const std::string marker = "MARK";
  const auto configuration = Configuration::of({{"s", {hosts_config::BlockLine::enabled(marker)}, 1}});
  const std::string text = configuration.render();
  const std::size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  hosts_testing::TempDir dir;
  const auto path = dir / "sets";
  const std::pair<std::string, bool> cases[] = {
      {"caf\xC3\xA9", true}, {"\xC3x", false}, {"\x80", false}, {"\xED\xA0\x80", false}, {"ok\xFF", false}};
  for (const auto& [bytes, valid] : cases) {
    SCOPED_TRACE(bytes);
    // The bytes are patched in after rendering because Configuration::of replaces malformed UTF-8,
    // so a bad sequence passed to it would not reach the file.
    std::string changed = text;
    changed.replace(at, marker.size(), bytes);
    hosts_testing::write_file(path, changed);
    const auto read = Configuration::read_from(path);
    if (valid) {
      ASSERT_TRUE(read.has_value()) << read.error().display();
      ASSERT_EQ(read->sets.size(), 1u);
      EXPECT_EQ(read->sets[0].lines, std::vector{hosts_config::BlockLine::enabled(bytes)});
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_NE(read.error().display().find("the file is not valid UTF-8"), std::string::npos);
    }
  }
}

}  // namespace
