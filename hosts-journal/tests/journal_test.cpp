/*
 * Checks the journal through its effects: note returns nothing, so the tests read back the file
 * and the echo on standard error. Files live in a TempDir made anew for each case, and
 * CapturedStderr is built after it because the capture file lies inside; it is therefore also
 * undone first. The throttle tests pass in made-up instants and need no sleeping, except where the
 * reporter thread waits on the real clock.
 */
#include "hosts_journal/journal.hpp"
#include "hosts_journal/throttle.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_testing::read_file;
using hosts_testing::TempDir;

// Sends standard error to a file for one scope, so echoes can be checked and
// the test output stays readable.
class CapturedStderr {
 public:
  // The descriptor itself is swapped, because echo writes to STDERR_FILENO and not through the
  // stdio stream. Flushing first sends text already buffered to the old destination instead of
  // into the capture.
  explicit CapturedStderr(const std::filesystem::path& file) : file_(file) {
    ::fflush(stderr);
    // A second descriptor for the original standard error, from which the destructor restores it.
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedStderr() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // Can be called while the capture is still on, since the echo leaves nothing waiting in a stdio
  // buffer.
  std::string text() const { return read_file(file_); }

 private:
  std::filesystem::path file_;
  int saved_;
};

// Line ends are dropped and a last line without one counts like the others, so a test that cares
// about the final line end must check the text itself.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Group 1 is the text after the stamp. The dot does not match a line break, so a full match also
// proves that the record is a single line.
const std::regex kRecord(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}Z (.*))");

TEST(Stamp, InstantsAcrossTheCalendar) {
  using std::chrono::seconds;
  struct Case {
    std::chrono::system_clock::duration since_1970;
    const char* expected;
  };
  // The 2000-02-29 case reaches the last day of a 400-year era. It is day 11016, so z is 730484,
  // era 4 and doe 146096; yoe becomes 399 and doy 365, which gives mp 11, day 29 and month 2. As
  // the computed year starts in March, January and February add one: 1600 + 399 + 1 = 2000.
  const Case cases[] = {
      {seconds(0), "1970-01-01 00:00:00Z"},
      {seconds(59), "1970-01-01 00:00:59Z"},
      {seconds(86399), "1970-01-01 23:59:59Z"},
      {seconds(86400), "1970-01-02 00:00:00Z"},
      {seconds(68169600), "1972-02-29 00:00:00Z"},   // first leap day after 1970
      {seconds(951782400), "2000-02-29 00:00:00Z"},  // divisible by 400: a leap year
      {seconds(951868800), "2000-03-01 00:00:00Z"},
      {seconds(978307199), "2000-12-31 23:59:59Z"},  // day 366 of a leap year
      {seconds(1700000000), "2023-11-14 22:13:20Z"},
      {seconds(4107456000), "2100-02-28 00:00:00Z"},
      {seconds(4107542400), "2100-03-01 00:00:00Z"},              // 2100 has no 29 February
      {seconds(9214646400), "2262-01-01 00:00:00Z"},              // near the end of the clock's range
      {std::chrono::milliseconds(1999), "1970-01-01 00:00:01Z"},  // fractions are dropped
      {seconds(-1), "1970-01-01 00:00:00Z"},                      // a clock before 1970 counts as 0
      {seconds(-86400L * 365 * 30), "1970-01-01 00:00:00Z"},
      {std::chrono::milliseconds(-1), "1970-01-01 00:00:00Z"},
  };
  for (const auto& c : cases) {
    const std::chrono::system_clock::time_point when(c.since_1970);
    EXPECT_EQ(hosts_journal::stamp_at(when), c.expected)
        << std::chrono::duration_cast<std::chrono::milliseconds>(c.since_1970).count() << " ms";
  }
}

TEST(Stamp, NowHasTheRecordForm) {
  EXPECT_TRUE(
      std::regex_match(hosts_journal::stamp(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}Z)")));
}

TEST(Note, CreatesMissingFoldersAndEchoesTheSameLine) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  const auto file = dir / "a" / "b" / "c" / "tarnwick.log";
  hosts_journal::note(file, "started");
  // This text makes one record but two lines: only the start of a record gets a stamp, so the file
  // holds three lines after two calls.
  hosts_journal::note(file, "two\nlines");

  const std::string written = read_file(file);
  const auto lines = lines_of(written);
  ASSERT_EQ(lines.size(), 3u);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, kRecord)) << lines[0];
  EXPECT_EQ(match[1], "started");
  EXPECT_TRUE(std::regex_match(lines[1], match, kRecord)) << lines[1];
  EXPECT_EQ(match[1], "two");
  EXPECT_EQ(lines[2], "lines");  // the text is not escaped
  EXPECT_EQ(written.back(), '\n');
  // Equality holds even when a second passes during the call, because note builds the line once
  // and gives the same string to both destinations.
  EXPECT_EQ(err.text(), written);
}

TEST(Note, UnwritableFileStillEchoesAndReturns) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  hosts_testing::write_file(dir / "plain", "not a folder\n");
  // The folder cannot be made (a file stands in its way), and a folder stands
  // where the file should be opened; running as root rules out mode bits.
  std::filesystem::create_directory(dir / "taken");
  // The echo comes before any work on the file, so it must appear although make_folders fails here
  // and the open fails in the next call.
  hosts_journal::note(dir / "plain" / "sub" / "x.log", "one");
  hosts_journal::note(dir / "taken", "two");
  hosts_journal::say("three");

  EXPECT_EQ(read_file(dir / "plain"), "not a folder\n");
  const auto echoed = lines_of(err.text());
  ASSERT_EQ(echoed.size(), 3u);
  const char* expected[] = {"one", "two", "three"};
  for (std::size_t i = 0; i < 3; ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(echoed[i], match, kRecord));
    EXPECT_EQ(match[1], expected[i]);
  }
}

TEST(Note, SayWritesNoFile) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  hosts_journal::say("removed");
  EXPECT_TRUE(std::regex_match(err.text(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}Z removed\n)")));
  // The single entry is the capture file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Note, HelperFilesGetExactModesWhateverTheUmask) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  // The umask belongs to the whole process, so it is put back before the assertions, which may
  // leave the test early.
  const mode_t old = ::umask(0);
  hosts_journal::note(dir / "open" / "helper.log", "loose", hosts_journal::Keeper::Helper);
  ::umask(077);
  hosts_journal::note(dir / "tight" / "helper.log", "strict", hosts_journal::Keeper::Helper);
  // Here the mask decides: 0666 without the bits of 077 is 0600. The helper's file above would
  // also start as 0600, but fchmod then sets it to 0644.
  hosts_journal::note(dir / "person" / "tarnwick.log", "mine");
  ::umask(old);

  for (const char* folder : {"open", "tight"}) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << folder;
    ASSERT_EQ(::stat((dir / folder / "helper.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << folder;
  }
  struct stat info {};
  ASSERT_EQ(::stat((dir / "person" / "tarnwick.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);  // a person's journal follows their umask
}

TEST(Note, HelperJournalIsNeverWrittenThroughALink) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  hosts_testing::write_file(dir / "elsewhere", "precious\n");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "helper.log");
  // The exclusive create fails because the name exists, and the second open refuses the link
  // through O_NOFOLLOW. The record is then only echoed.
  hosts_journal::note(dir / "helper.log", "planted", hosts_journal::Keeper::Helper);
  EXPECT_EQ(read_file(dir / "elsewhere"), "precious\n");
}

TEST(Note, HelperJournalFolderIsNeverReachedThroughALink) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  std::filesystem::create_directories(dir / "elsewhere");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "store");
  // O_NOFOLLOW guards only the last name of a path, so a link in place of the folder has to be
  // refused when the folder is opened.
  hosts_journal::note(dir / "store" / "helper.log", "planted", hosts_journal::Keeper::Helper);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "helper.log"));
}

TEST(Note, AFullHelperJournalIsMovedAsideOnce) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  const auto file = dir / "helper.log";
  // Exactly at the limit, which already counts as full because the comparison is >=.
  const std::string full(hosts_journal::helper_journal_octets, 'x');
  hosts_testing::write_file(file, full);
  hosts_journal::note(file, "fresh", hosts_journal::Keeper::Helper);
  EXPECT_EQ(read_file(dir / "helper.log.1"), full);
  const std::string fresh = read_file(file);
  EXPECT_TRUE(fresh.ends_with(" fresh\n")) << fresh;
  EXPECT_LT(fresh.size(), 64u);
  // The file before the limit is appended to as ever.
  hosts_journal::note(file, "again", hosts_journal::Keeper::Helper);
  // Both records have 27 octets: 20 for the stamp, a space, five letters and a line end. The file
  // thus holds 54, far below the limit, and is not moved again.
  EXPECT_EQ(read_file(file).size(), 2 * fresh.size());
  EXPECT_EQ(read_file(dir / "helper.log.1"), full);
}

TEST(Note, HelperJournalIsNeverReachedThroughALinkOnTheWay) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  std::filesystem::create_directories(dir / "elsewhere" / "store");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "db");
  hosts_journal::note(dir / "db" / "store" / "helper.log", "planted", hosts_journal::Keeper::Helper);
  // Behind the link this folder does not exist yet, so the step that makes missing folders must
  // not pass through the link either.
  hosts_journal::note(dir / "db" / "fresh" / "helper.log", "planted", hosts_journal::Keeper::Helper);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "store" / "helper.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "fresh"));
}

TEST(Note, HelperJournalIsNeverAppendedThroughASecondHardLink) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  hosts_testing::write_file(dir / "precious", "precious\n");
  std::filesystem::create_directories(dir / "store");
  // A hard link is a regular file that O_NOFOLLOW lets through; only its link count of 2 gives it
  // away. The journal then drops this name and creates a new file, while the content lives on
  // under the other name.
  std::filesystem::create_hard_link(dir / "precious", dir / "store" / "helper.log");
  hosts_journal::note(dir / "store" / "helper.log", "fresh", hosts_journal::Keeper::Helper);
  EXPECT_EQ(read_file(dir / "precious"), "precious\n");
  const std::string journal = read_file(dir / "store" / "helper.log");
  EXPECT_TRUE(journal.ends_with(" fresh\n") && lines_of(journal).size() == 1) << journal;
}

TEST(Note, RefusalsAtOnceNearTheLimitAreAllKeptAndTheEarlierFileSurvives) {
  // Whether writers collide at the limit depends on scheduling, so the race is tried several
  // times, each in a new folder.
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    CapturedStderr err(dir / "stderr");
    const auto file = dir / "helper.log";
    // The text is 8 + (limit - 108) + 1 octets, which is 99 below the limit. A record takes 31 or
    // 32, so three add at most 96 and the fourth crosses the limit; the fifth writer must move the
    // file aside. A second move would replace the earlier file with the fresh one.
    const std::string earlier = "earlier\n" + std::string(hosts_journal::helper_journal_octets - 108, 'x') + "\n";
    hosts_testing::write_file(file, earlier);
    std::vector<std::thread> writers;
    // The number i is copied into each thread because the loop goes on changing it; the file path
    // can be shared by reference, as the threads are joined before it goes away.
    for (int i = 0; i < 20; ++i)
      writers.emplace_back(
          [&, i] { hosts_journal::note(file, "refusal " + std::to_string(i), hosts_journal::Keeper::Helper); });
    for (auto& writer : writers) writer.join();
    const std::string now = read_file(file);
    const std::string aside = read_file(dir / "helper.log.1");
    EXPECT_TRUE(aside.starts_with(earlier)) << "the earlier file was overwritten";
    for (int i = 0; i < 20; ++i) {
      const std::string line = " refusal " + std::to_string(i) + "\n";
      // The two truth values add up to 1 only when the record is in exactly one of the files,
      // neither lost nor doubled. The line end in the pattern keeps refusal 1 from matching
      // refusal 11.
      EXPECT_EQ((now.find(line) != std::string::npos) + (aside.find(line) != std::string::npos), 1) << line;
    }
  }
}

TEST(Note, LinesFromManyThreadsStayWhole) {
  TempDir dir;
  CapturedStderr err(dir / "stderr");
  // Without Keeper::Helper no lock is taken and each call opens the file for itself, so whole
  // lines depend on O_APPEND and on how the line is written out.
  const auto file = dir / "logs" / "tarnwick.log";
  constexpr int kThreads = 8;
  constexpr int kRecords = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRecords; ++r) {
        // Lengths vary so that torn or interleaved writes would show.
        hosts_journal::note(file,
                            "thread " + std::to_string(t) + " record " + std::to_string(r) + " " +
                                std::string(static_cast<std::size_t>(1 + (r * 37 + t * 101) % 900), 'x'));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<std::pair<int, int>> seen;
  const std::regex body(R"(thread (\d+) record (\d+) (x+))");
  for (const auto& line : lines_of(read_file(file))) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, kRecord)) << line.substr(0, 80);
    // The matches in parts point into the string they were found in, so the text needs a variable
    // that outlives them.
    const std::string text = match[1];
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, body)) << text.substr(0, 80);
    const int t = std::stoi(parts[1]);
    const int r = std::stoi(parts[2]);
    // The length is worked out again from the numbers in the line: thread 3, record 10 must carry
    // 1 + (370 + 303) % 900 = 674 letters.
    EXPECT_EQ(parts[3].length(), static_cast<std::size_t>(1 + (r * 37 + t * 101) % 900));
    EXPECT_TRUE(seen.emplace(t, r).second) << "twice: " << t << " " << r;
  }
  // With doubles ruled out above, 8 * 300 = 2400 different pairs mean that no record is missing.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kRecords));
}

TEST(Note, BrokenStandardErrorDoesNotEndTheProgram) {
  TempDir dir;
  const auto file = dir / "after.log";
  // A child process takes the risk, so a SIGPIPE that gets through ends the child and not the test
  // run.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The default action is restored first, since an inherited ignored SIGPIPE would hide the
  // failure. The child reports through its exit status, 10 for no pipe and 11 for a signal left
  // pending, and leaves by _exit so that it runs none of the exit handlers copied from the parent.
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(10);
    ::close(ends[0]);  // nobody will ever read
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    hosts_journal::say("into a closed pipe");
    // The echo fails here too, and the record must still reach the file.
    hosts_journal::note(file, "still journalled");
    // SIGPIPE must not be left pending for a later unblock to deliver.
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    if (sigismember(&pending, SIGPIPE)) ::_exit(11);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tested before the exit status, which has a meaning only for a child that exited by itself.
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto lines = lines_of(read_file(file));
  ASSERT_EQ(lines.size(), 1u);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, kRecord));
  EXPECT_EQ(match[1], "still journalled");
}

}  // namespace

TEST(Throttle, ABurstThenOneAnIntervalWithTheCountOfThoseLeftOut) {
  using Clock = hosts_journal::Throttle::Clock;
  hosts_journal::Throttle throttle(3, std::chrono::seconds(1));
  // Any instant serves as the start, because the throttle takes the time of its first ask as the
  // base for refilling.
  const Clock::time_point start{};
  const auto at = [&](int milliseconds) {
    return throttle.ask(start + std::chrono::milliseconds(milliseconds));
  };
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(at(0).write) << "within the burst";
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(at(500).write);
  // One whole interval has earned one token, which this ask spends while collecting the five
  // refusals. At 1999 the next token is still a millisecond away, so that ask is refused and is
  // the one counted at 2000.
  const auto next = at(1000);
  EXPECT_TRUE(next.write);
  EXPECT_EQ(next.left_out, 5u);
  EXPECT_FALSE(at(1999).write);
  EXPECT_EQ(at(2000).left_out, 1u);
  // A long quiet time fills the burst again, and no more.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(at(60'000).left_out, 0u);
  // From 2000 to 60'000 is 58 intervals, but the bucket stops at three tokens, so the fourth ask
  // at that instant is refused.
  EXPECT_FALSE(at(60'000).write);
}

TEST(Throttle, TheFirstOfEachKindInAnIntervalIsAlwaysWritten) {
  using Clock = hosts_journal::Throttle::Clock;
  hosts_journal::Throttle throttle(3, std::chrono::seconds(1));
  const Clock::time_point start{};
  for (int i = 0; i < 100; ++i) throttle.ask("flood", start + std::chrono::milliseconds(i));
  // The burst is spent on the flood; a rare kind still gets through, once.
  const auto rare = throttle.ask("rare", start + std::chrono::milliseconds(100));
  EXPECT_TRUE(rare.write);
  // Of the 100 asks three used up the burst and 97 were held back. The count covers all kinds
  // together, so the rare record carries the refusals of the flood.
  EXPECT_EQ(rare.left_out, 97u);
  EXPECT_FALSE(throttle.ask("rare", start + std::chrono::milliseconds(200)).write);
  // The flood was last written at 2 ms, and refusals do not move that time. Only 898 ms have
  // passed, and the next token is not due before 1000.
  EXPECT_FALSE(throttle.ask("flood", start + std::chrono::milliseconds(900)).write);
  EXPECT_TRUE(throttle.ask("rare", start + std::chrono::milliseconds(1100)).write);
}

TEST(Throttle, WhatWasHeldBackIsCountedAfterAQuietInterval) {
  using Clock = hosts_journal::Throttle::Clock;
  {
    hosts_journal::Throttle throttle(1, std::chrono::seconds(1));
    const Clock::time_point start{};
    throttle.ask(start);
    // The burst of one is already spent, so all four are held back, the last at 300 ms. The quiet
    // interval therefore ends at 1300, and 1200 is too early.
    for (int i = 0; i < 4; ++i) throttle.ask(start + std::chrono::milliseconds(100 * i));
    EXPECT_EQ(throttle.quiet_since(start + std::chrono::milliseconds(1200)), 0u) << "not quiet for long enough";
    EXPECT_EQ(throttle.quiet_since(start + std::chrono::milliseconds(1300)), 4u);
    EXPECT_EQ(throttle.quiet_since(start + std::chrono::milliseconds(5000)), 0u) << "counted once";
  }
  // With a report, its own thread says it without another record coming.
  std::mutex lock;
  std::condition_variable reported;
  std::uint64_t counted = 0;
  // Declared after the variables its callback uses, so it is destroyed before them and its
  // destructor joins the reporter thread while they still exist.
  hosts_journal::Throttle throttle(1, std::chrono::milliseconds(200), [&](std::uint64_t left_out) {
    std::lock_guard guard(lock);
    counted += left_out;
    reported.notify_all();
  });
  // The real clock is needed because the reporter compares the last refusal with Clock::now(). One
  // record passes and five are held back, provided the loop ends within the 200 ms interval.
  for (int i = 0; i < 6; ++i) throttle.ask("same", Clock::now());
  std::unique_lock guard(lock);
  // The condition is checked before waiting, so a report that came earlier is not missed. The ten
  // seconds are only an upper bound for a slow machine.
  EXPECT_TRUE(reported.wait_for(guard, std::chrono::seconds(10), [&] { return counted == 5; })) << counted;
}
