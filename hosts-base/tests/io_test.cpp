/*
 * Drives the hosts_base descriptor and file helpers against real pipes, links, folders and a FIFO,
 * and checks the errno values they hand back. The pipe tests fork a reader, whose verdict reaches
 * the parent only as an exit status, so the write end has to be closed before the wait or both
 * sides would hang. Tests on the fixture mostly write through write_in_place and check through
 * read_file, so a fault in either helper also shows in tests of the others.
 */
#include "hosts_base/io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_testing/testing.hpp"

namespace {

TEST(WriteAll, WritesEverythingOrSaysWhyNot) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // More than a pipe holds at once comes through in several writes.
  const std::string text(100'000, 'x');
  pid_t reader = ::fork();
  // The child drops its copy of the write end, as its own open copy would keep read from ever
  // reporting the end. It leaves by _exit so that the parent's exit handlers and buffered output
  // do not run twice.
  if (reader == 0) {
    ::close(fds[1]);
    std::size_t got = 0;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got += static_cast<std::size_t>(n);
    ::_exit(got == text.size() ? 0 : 1);
  }
  ::close(fds[0]);
  EXPECT_EQ(hosts_base::write_all(fds[1], text), 0);
  ::close(fds[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(hosts_base::write_all(-1, "x"), EBADF);
  // Even a bad descriptor gives 0 here, so an empty text must not be reported as a failed write.
  EXPECT_EQ(hosts_base::write_all(-1, ""), 0) << "nothing to write is no failure";

  // A pipe whose reader is gone: EPIPE, with SIGPIPE held off for the test.
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  // By default SIGPIPE would end the whole test process before write could return EPIPE. The
  // setting is process-wide, hence the restore below.
  auto* old = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(hosts_base::write_all(fds[1], "x"), EPIPE);
  std::signal(SIGPIPE, old);
  ::close(fds[1]);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so names() lists only what the running
// test left in its folder.
class Files : public testing::Test {
 protected:
  fs::path at(const std::string& name) const { return dir_ / name; }
  // A failed ASSERT leaves only this function, not the test that called it; the caller goes on
  // with the file missing or incomplete.
  static void put(const fs::path& path, std::string_view bytes) {
    ASSERT_TRUE(hosts_base::write_in_place(path, bytes).has_value());
  }
  // Asks lstat, so a link would report its own mode and not its target's. The mask drops the file
  // type: 0100640 becomes 0640.
  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      found.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before a test compares them
    // with a literal list.
    std::sort(found.begin(), found.end());
    return found;
  }

  hosts_testing::TempDir dir_;
};

TEST_F(Files, ReadsAWholeRegularFileAndSaysWhyNotOtherwise) {
  const std::string big(300'000, 'h');
  put(at("file"), big);
  fs::create_symlink(at("file"), at("link"));
  fs::create_directory(at("folder"));
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);

  EXPECT_EQ(hosts_base::read_file(at("file")), big);
  EXPECT_EQ(hosts_base::read_file(at("link"), hosts_base::Links::Follow), big);
  const struct {
    std::string name;
    hosts_base::Links links;
    std::size_t limit;
    int error;
  } refusals[] = {
      {"link", hosts_base::Links::Refuse, SIZE_MAX, ELOOP},
      {"missing", hosts_base::Links::Follow, SIZE_MAX, ENOENT},
      {"folder", hosts_base::Links::Follow, SIZE_MAX, EISDIR},
      // A FIFO with no writer would block a plain open for ever.
      {"fifo", hosts_base::Links::Follow, SIZE_MAX, hosts_base::not_a_regular_file},
      {"file", hosts_base::Links::Follow, big.size() - 1, EFBIG},
  };
  for (const auto& r : refusals) {
    const auto read = hosts_base::read_file(at(r.name), r.links, r.limit);
    // Ends the test before error() is asked of a read that succeeded.
    ASSERT_FALSE(read.has_value()) << r.name;
    EXPECT_EQ(read.error(), r.error) << r.name;
  }
  // The limit is inclusive: 300,000 octets pass a limit of 300,000, while the last refusal above
  // fails at 299,999.
  EXPECT_EQ(hosts_base::read_file(at("file"), hosts_base::Links::Refuse, big.size()), big);
  EXPECT_EQ(hosts_base::error_text(ENOENT), "No such file or directory");
  EXPECT_EQ(hosts_base::error_text(hosts_base::not_a_regular_file), "not a regular file");
}

// A file of tens of megabytes is read into a buffer that asks for large
// pages; every octet still arrives where it belongs.
TEST_F(Files, ReadsALargeFileOctetForOctet) {
  std::string large(9 * 1024 * 1024 + 7, '\0');
  // The pattern shifts from page to page, so misplaced pages would show: octet 0 is 0, while octet
  // 4096 is (536,576 + 1) % 251 = 190.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131 + i / 4096) % 251);
  put(at("large"), large);
  const auto read = hosts_base::read_file(at("large"));
  ASSERT_TRUE(read.has_value());
  // Compared outside EXPECT_EQ so that a failure does not print megabytes of text.
  EXPECT_TRUE(*read == large);
}

TEST_F(Files, AnAtomicWriteReplacesWholeOrLeavesNoTrace) {
  put(at("target"), "old");
  const hosts_base::Atomically exact{
      .temporary = at("target.tmp"), .mode = 0640, .exact_mode = true, .sync = true, .sync_folder = true};
  ASSERT_TRUE(hosts_base::write_atomically(at("target"), "new", exact).has_value());
  EXPECT_EQ(hosts_base::read_file(at("target")), "new");
  EXPECT_EQ(mode_of(at("target")), 0640u);

  // A stale link at the temporary name is replaced, never written through.
  fs::create_symlink(at("elsewhere"), at("target.tmp"));
  ASSERT_TRUE(hosts_base::write_atomically(at("target"), "newer", exact).has_value());
  EXPECT_FALSE(fs::exists(at("elsewhere")));

  // The rename fails over a folder that holds something: the old content and
  // no temporary file stay.
  fs::create_directories(at("busy/inside"));
  const auto failed = hosts_base::write_atomically(at("busy"), "x", {.temporary = at("busy.tmp")});
  ASSERT_FALSE(failed.has_value());
  // The list also shows that target.tmp is gone after the two writes that succeeded.
  EXPECT_EQ(names(), (std::vector<std::string>{"busy", "target"}));
  EXPECT_EQ(hosts_base::read_file(at("target")), "newer");
}

TEST_F(Files, AWriteInPlaceTruncatesAndKeepsToItsOptions) {
  put(at("file"), "a longer text");
  // Without truncation the file would now read "shortger text".
  put(at("file"), "short");
  EXPECT_EQ(hosts_base::read_file(at("file")), "short");

  const auto again = hosts_base::write_in_place(at("file"), "x", {.must_be_new = true});
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), EEXIST);

  fs::create_symlink(at("file"), at("link"));
  const auto through = hosts_base::write_in_place(at("link"), "x", {.links = hosts_base::Links::Refuse});
  ASSERT_FALSE(through.has_value());
  EXPECT_EQ(through.error(), ELOOP);
  // With default options the link is followed, so the text lands in the file it points to.
  ASSERT_TRUE(hosts_base::write_in_place(at("link"), "followed").has_value());
  EXPECT_EQ(hosts_base::read_file(at("file")), "followed");

  ASSERT_TRUE(hosts_base::write_in_place(at("script"), "#!/bin/sh\n", {.mode = 0700, .then_mode = 0755}));
  EXPECT_EQ(mode_of(at("script")), 0755u);
}

TEST_F(Files, MakesFoldersOfExactlyTheMode) {
  ASSERT_TRUE(hosts_base::make_folders(at("a/b/c"), 0750).has_value());
  // The parents made on the way get the same mode as the last folder.
  EXPECT_EQ(mode_of(at("a")), 0750u);
  EXPECT_EQ(mode_of(at("a/b/c")), 0750u);
  EXPECT_TRUE(hosts_base::make_folders(at("a/b"), 0700).has_value()) << "an existing folder is fine";
  put(at("plain"), "");
  EXPECT_EQ(hosts_base::make_folders(at("plain/sub"), 0755).error(), ENOTDIR);
}

TEST(Fd, ClosesOnceWhateverHappensToIt) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  hosts_base::Fd reader(fds[0]);
  hosts_base::Fd writer(fds[1]);
  hosts_base::Fd moved(std::move(writer));
  EXPECT_FALSE(writer.is_open());
  EXPECT_EQ(moved.get(), fds[1]);
  EXPECT_EQ(moved.close(), 0);
  // Probes the raw number kept in fds, which works only while nothing has opened a new descriptor
  // under it.
  EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1) << "closed";
  EXPECT_EQ(moved.close(), 0) << "closing again does nothing";
  // Assigning an empty Fd has to close the descriptor held until then.
  reader = hosts_base::Fd();
  EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1) << "closed when replaced";
}

}  // namespace

namespace {

std::string joined(const std::vector<std::string_view>& pieces) {
  std::string whole;
  for (const auto piece : pieces) whole += piece;
  return whole;
}

TEST(WriteAll, GathersPiecesIntoTheirJoinedText) {
  const std::string large(100'000, 'x');
  std::vector<std::string> numbered;  // more pieces than one call takes
  // Every seventh piece is empty, 43 of the 300, so empty pieces also fall where one call ends and
  // the next begins.
  for (int i = 0; i < 300; ++i) numbered.push_back(i % 7 == 0 ? "" : fmt::format("piece {};", i));
  // The views point into large and numbered, so both must outlive the cases and stay unchanged.
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"", ""},
      {"a"},
      {"", "ab", "", "c", ""},
      {large, "y", std::string_view(large).substr(0, 70'000)},
      std::vector<std::string_view>(numbered.begin(), numbered.end()),
  };
  hosts_testing::TempDir dir;
  for (const auto& pieces : cases) {
    const auto path = dir / "gathered";
    // Every case uses the same path, so create_new must give an empty file even where the case
    // before left a longer one.
    auto fd = hosts_base::create_new(path, 0600);
    ASSERT_TRUE(fd.has_value());
    EXPECT_EQ(hosts_base::write_all(fd->get(), pieces), 0);
    EXPECT_EQ(fd->close(), 0);
    EXPECT_EQ(hosts_testing::read_file(path), joined(pieces)) << pieces.size() << " pieces";
  }
  const std::vector<std::string_view> one = {"x"};
  EXPECT_EQ(hosts_base::write_all(-1, one), EBADF);
}

// The handler does nothing but has to exist: an ignored signal would not interrupt a write, and
// the default action would end the process.
void on_alarm(int) {}

// A signal that stops a blocked write after part of it went through gives
// a short write; the rest must follow from exactly where it stopped.
TEST(WriteAll, GoesOnFromWhereAnInterruptedGatherStopped) {
  std::vector<std::string> texts;
  // Lengths grow from 5,000 to 12,363 octets, 1,736,300 in all, so short writes stop at varied
  // places inside pieces. Neighbouring pieces use different letters, so a slip across a boundary
  // changes the text.
  for (int i = 0; i < 200; ++i) texts.push_back(std::string(5'000 + 37 * i, static_cast<char>('a' + i % 26)));
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  const std::string whole = joined(pieces);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(fds[1]);
    ::usleep(100'000);  // the writer fills the pipe and blocks meanwhile
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::_exit(got == whole ? 0 : 1);
  }
  ::close(fds[0]);
  struct sigaction alarm {};
  alarm.sa_handler = on_alarm;  // no SA_RESTART: a blocked write returns early
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGALRM, &alarm, &old), 0);
  // The first pair is the interval and the second the first delay, both 5 ms, so several alarms
  // arrive during the reader's 100 ms sleep. A zero delay would leave the timer off.
  itimerval every{{0, 5'000}, {0, 5'000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
  EXPECT_EQ(hosts_base::write_all(fds[1], pieces), 0);
  // The timer stops before the old handler returns, as a late alarm could otherwise meet the
  // default action and end the process.
  itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &old, nullptr);
  ::close(fds[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got other bytes";
}

}  // namespace
