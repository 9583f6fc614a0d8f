// The update state file: its exact text, what reads back, and damaged forms.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "hosts_testing/testing.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/state.hpp"

namespace {

using namespace hosts_update;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_testing::write_file;

TEST(UpdateStateFile, WritesKeysInOrderAndReadsThemBack) {
  TempDir dir;
  // None of these parent folders exist yet, so write_to has to create them, including the one with
  // a space in its name.
  auto path = dir / "Library/Application Support/Tarnwick/updates";
  state::Knowledge knowledge{state::Answer{"1.2.3", "https://host.test/a.zip", 1700000100}, 1700000200,
                             state::NoNetwork{}};
  ASSERT_TRUE(knowledge.write_to(path));
  // The failure given above leaves no trace in the text, which is why it is reset before the
  // comparison with what reads back.
  EXPECT_EQ(read_file(path),
            "asked = 1700000200\n"
            "version = \"1.2.3\"\n"
            "archive = \"https://host.test/a.zip\"\n"
            "learned = 1700000100\n");
  knowledge.failure.reset();  // never stored
  EXPECT_EQ(state::Knowledge::read_from(path), knowledge);
}

TEST(UpdateStateFile, LeavesOutWhatIsNotKnown) {
  TempDir dir;
  auto path = dir / "updates";
  ASSERT_TRUE((state::Knowledge{std::nullopt, 42, state::NotThere{}}).write_to(path));
  EXPECT_EQ(read_file(path), "asked = 42\n");
  // Knowing nothing still writes a file, an empty one, and that reads back as default knowledge
  // rather than as damage.
  ASSERT_TRUE(state::Knowledge{}.write_to(path));
  EXPECT_EQ(read_file(path), "");
  EXPECT_EQ(state::Knowledge::read_from(path), state::Knowledge{});
  // Before 1970 has no place in the file.
  ASSERT_TRUE(
      (state::Knowledge{state::Answer{"1.0.0", "https://h/a.zip", -5}, -1, std::nullopt}).write_to(path));
  // Both -1 and -5 are dropped, leaving a version and an archive without the time they were
  // learned. That is not a whole answer, so reading gives nothing at all.
  EXPECT_EQ(read_file(path), "version = \"1.0.0\"\narchive = \"https://h/a.zip\"\n");
  EXPECT_EQ(state::Knowledge::read_from(path), state::Knowledge{});
}

TEST(UpdateStateFile, NetworkTextsWithQuotesAndLineEndsStayInsideTheirStrings) {
  TempDir dir;
  auto path = dir / "updates";
  // Written without escaping, the quote would end the version string and the next line would
  // become a second asked key, which makes the whole file unreadable.
  state::Answer answer{"1.0.0\"\nasked = 1", "https://h/a\\b.zip\r\n[x]", 9};
  ASSERT_TRUE((state::Knowledge{answer, 10, std::nullopt}).write_to(path));
  auto read = state::Knowledge::read_from(path);
  EXPECT_EQ(read, (state::Knowledge{answer, 10, std::nullopt})) << read_file(path);
}

TEST(UpdateStateFile, TextThatIsNotUtf8IsAnErrorAndTheFileIsNotTouched) {
  TempDir dir;
  auto path = dir / "updates";
  write_file(path, "asked = 1\n");
  // The byte 0xff cannot occur in UTF-8. The refusal has to come before the existing file is
  // emptied, or the old asked time would be lost with it.
  auto wrote =
      (state::Knowledge{state::Answer{"1.0.0\xff", "https://h/a.zip", 9}, 10, std::nullopt}).write_to(path);
  ASSERT_FALSE(wrote);
  EXPECT_NE(wrote.error().find("invalid data"), std::string::npos) << wrote.error();
  EXPECT_EQ(read_file(path), "asked = 1\n");
}

TEST(UpdateStateFile, OverwritesALongerFileInPlace) {
  TempDir dir;
  auto path = dir / "updates";
  // The old text is 501 bytes and the new one 10, so a write that did not shorten the file would
  // leave 491 old bytes behind.
  write_file(path, std::string(500, '#') + "\n");
  ASSERT_TRUE((state::Knowledge{std::nullopt, 3, std::nullopt}).write_to(path));
  EXPECT_EQ(read_file(path), "asked = 3\n");
}

TEST(UpdateStateFile, AFolderInTheWayIsAnError) {
  TempDir dir;
  // First a plain file stands where the parent folder should be, then a folder stands where the
  // state file itself should be.
  write_file(dir / "file", "x");
  EXPECT_FALSE((state::Knowledge{std::nullopt, 3, std::nullopt}).write_to(dir / "file" / "updates"));
  std::filesystem::create_directories(dir / "updates");
  EXPECT_FALSE((state::Knowledge{std::nullopt, 3, std::nullopt}).write_to(dir / "updates"));
}

TEST(UpdateStateFile, HugeTimesReadAsTheyAre) {
  TempDir dir;
  auto path = dir / "updates";
  // This is the largest value that still reads; one more, 9223372036854775808, is among the
  // damaged files below.
  constexpr auto most = std::numeric_limits<state::Time>::max();
  write_file(
      path,
      "asked = 9223372036854775807\nversion = \"1.0.0\"\narchive = \"a\"\nlearned = 9223372036854775807\n");
  auto knowledge = state::Knowledge::read_from(path);
  EXPECT_EQ(knowledge, (state::Knowledge{state::Answer{"1.0.0", "a", most}, most, std::nullopt}));
  // A last check in the far future reads as a clock that went back.
  EXPECT_TRUE(schedule::due(knowledge.asked, state::now()));
}

// One bad value discards everything, even a good asked = 5 beside it: a negative or too large
// time, a wrong type, a repeated key, a key reused as a table, a missing value or bytes that are
// not UTF-8. Callers then start as if nothing had ever been asked.
TEST(UpdateStateFile, DamagedFilesGiveEmptyKnowledge) {
  const std::vector<std::string> damaged = {
      "asked = -1\n",
      "asked = 5\nversion = \"1.0.0\"\narchive = \"a\"\nlearned = -5\n",
      "asked = 9223372036854775808\n",
      "asked = \"5\"\n",
      "asked = 5.0\n",
      "asked = 1970-01-01T00:00:00Z\n",
      "asked = 5\nversion = 1\n",
      "asked = 5\narchive = true\n",
      "asked = 5\nasked = 6\n",
      "asked = 5\n[asked]\n",
      "asked = \n",
      "\xff\xfe",
  };
  TempDir dir;
  for (const auto& text : damaged) {
    auto path = dir / "updates";
    write_file(path, text);
    EXPECT_EQ(state::Knowledge::read_from(path), state::Knowledge{}) << text;
  }
  EXPECT_EQ(state::Knowledge::read_from(dir / "missing"), state::Knowledge{});
  // A folder in place of the file also reads as empty knowledge, just like a missing file.
  EXPECT_EQ(state::Knowledge::read_from(dir.path()), state::Knowledge{});
}

TEST(UpdateStateFile, KeepsAskedWithoutAWholeAnswerAndIgnoresUnknownKeys) {
  TempDir dir;
  auto path = dir / "updates";
  // There is no archive key, so the answer is dropped while asked stays. An absent key is milder
  // than one of the wrong type, which would empty the whole knowledge.
  write_file(path, "asked = 5\nversion = \"1.0.0\"\nlearned = 4\nnote = \"x\"\n");
  EXPECT_EQ(state::Knowledge::read_from(path), (state::Knowledge{std::nullopt, 5, std::nullopt}));
}

TEST(UpdateStateFile, AFailedCheckAfterASuccessfulOneKeepsTheOlderAnswerOnDisk) {
  TempDir dir;
  auto path = dir / "updates";
  state::Knowledge knowledge;
  ASSERT_TRUE(check::record(manifest::Manifest{"1.5.0", "https://h/a.zip"}, knowledge, 100));
  ASSERT_TRUE(knowledge.write_to(path));
  // The failed check moves asked from 100 to 200 and sets the failure, but leaves the answer
  // learned at 100 alone.
  ASSERT_FALSE(check::record(std::unexpected(state::NoNetwork{}), knowledge, 200));
  ASSERT_TRUE(knowledge.write_to(path));
  // The failure in memory takes precedence here, although the kept answer 1.5.0 is newer than the
  // running 1.0.0.
  EXPECT_EQ(state::showing(knowledge, false, "1.0.0"), state::Showing(state::Failed{state::NoNetwork{}}));
  EXPECT_EQ(read_file(path),
            "asked = 200\nversion = \"1.5.0\"\narchive = \"https://h/a.zip\"\nlearned = 100\n");
}

}  // namespace
