/*
 * Runs MacPlatform against real programs and real files in temporary folders. Harmless commands
 * take the place of the system pair, and the flush is judged by its result, by the marks the
 * commands leave in a file and by the answer the helper would send. The permission and rename
 * tests look at the file system afterwards. Changing owners needs root, so that test is skipped
 * for other users.
 */
#include "hosts_privsep_macos/platform.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts_helper_core/answer.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_helper_core::write::Flushed;
using hosts_privsep_macos::platform::CacheCommand;
using hosts_privsep_macos::platform::CacheCommands;
using hosts_privsep_macos::platform::MacPlatform;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_testing::write_file;

// A command that leaves a mark, so a test sees whether it ran.
CacheCommand marking(const std::filesystem::path& mark, int status) {
  // Appends with >>, so the file shows both the order and the number of runs. The noise goes to
  // both outputs, which the flush discards. The path stands between single quotes in the script
  // and so must not contain one.
  return {"/bin/sh",
          {"-c", "echo ran >> '" + mark.string() + "'; echo noise; echo noise >&2; exit " +
                     std::to_string(status)}};
}

TEST(MacPlatform, DefaultCacheCommandsAreTheSystemPair) {
  const CacheCommands expected = {CacheCommand{"/usr/bin/dscacheutil", {"-flushcache"}},
                                  CacheCommand{"/usr/bin/killall", {"-HUP", "mDNSResponder"}}};
  EXPECT_EQ(hosts_privsep_macos::platform::system_cache_commands(), expected);
}

TEST(MacPlatform, FlushIsDroppedWhenAnyCommandSucceeds) {
  TempDir dir;
  // Nothing is created under this name, so the flush counts it as missing and moves on instead of
  // failing.
  const CacheCommand missing{dir / "no-such-program", {}};
  struct Case {
    const char* what;
    CacheCommands commands;
    Flushed expected;
  };
  // One exit status of zero is enough for Dropped, whichever command gives it. A non-zero status,
  // a death by signal and a missing program all count as nothing dropped: the killed shell
  // followed by a missing program gives NothingThere.
  const Case cases[] = {
      {"both succeed", {CacheCommand{"/bin/true", {}}, CacheCommand{"/bin/true", {}}}, Flushed::Dropped},
      {"first fails, second succeeds",
       {CacheCommand{"/bin/false", {}}, CacheCommand{"/bin/true", {}}},
       Flushed::Dropped},
      {"first succeeds, second fails",
       {CacheCommand{"/bin/true", {}}, CacheCommand{"/bin/false", {}}},
       Flushed::Dropped},
      {"both fail", {CacheCommand{"/bin/false", {}}, CacheCommand{"/bin/false", {}}}, Flushed::NothingThere},
      {"both missing", {missing, missing}, Flushed::NothingThere},
      {"missing, then success", {missing, CacheCommand{"/bin/true", {}}}, Flushed::Dropped},
      {"arguments reach the program",
       {CacheCommand{"/bin/sh", {"-c", "exit 3"}}, CacheCommand{"/bin/test", {"a", "=", "a"}}},
       Flushed::Dropped},
      {"killed by a signal", {CacheCommand{"/bin/sh", {"-c", "kill -9 $$"}}, missing}, Flushed::NothingThere},
  };
  for (const auto& c : cases) {
    MacPlatform platform(false, c.commands);
    const auto flushed = platform.flush_name_cache();
    // The message is evaluated only when the assertion fails, which is when error() holds a text.
    // Failing also leaves the test, so the dereference below has a value.
    ASSERT_TRUE(flushed.has_value()) << c.what << ": " << flushed.error();
    EXPECT_EQ(*flushed, c.expected) << c.what;
    // Dropped and NothingThere both answer Applied: having no cache to drop is no failure of the
    // request.
    EXPECT_EQ(hosts_helper_core::serve::answer_to(flushed), hosts_ipc::Response(hosts_ipc::Applied{}))
        << c.what;
  }
}

// The first command's read meets the end of /dev/null and fails, so the part after || writes its
// line. Its exit status of 1 then shows that a failed command does not keep the second from
// running.
TEST(MacPlatform, BothCommandsRunInOrderWithEmptyInput) {
  TempDir dir;
  const auto mark = dir / "mark";
  MacPlatform platform(
      false, {CacheCommand{"/bin/sh",
                           {"-c", "read x || echo first-saw-no-input >> '" + mark.string() + "'; exit 1"}},
              marking(mark, 0)});
  EXPECT_EQ(platform.flush_name_cache(), Flushed::Dropped);
  EXPECT_EQ(read_file(mark), "first-saw-no-input\nran\n");
}

TEST(MacPlatform, AProgramThatCannotStartStopsTheFlush) {
  TempDir dir;
  const auto not_executable = dir / "dscacheutil";
  // The script itself would succeed, so the missing execute bit is the only thing that can stop
  // it. The file exists, so the flush gets past its look for a missing program and fails at the
  // start.
  write_file(not_executable, "#!/bin/sh\nexit 0\n");
  ::chmod(not_executable.c_str(), 0644);  // no execute bit for anyone, root included
  const auto mark = dir / "mark";
  MacPlatform platform(true, {CacheCommand{not_executable, {"-flushcache"}}, marking(mark, 0)});

  const auto flushed = platform.flush_name_cache();
  ASSERT_FALSE(flushed.has_value());
  EXPECT_EQ(flushed.error(), not_executable.string() + ": Permission denied");
  EXPECT_FALSE(std::filesystem::exists(mark)) << "the second command ran";
  const hosts_ipc::Response refused = hosts_ipc::Refused{
      {{.set_index = 0,
        .line_number = 0,
        .reason = "the name cache would not drop: " + not_executable.string() + ": Permission denied"}}};
  EXPECT_EQ(hosts_helper_core::serve::answer_to(flushed), refused);
}

struct Owner {
  uid_t user;
  gid_t group;
  mode_t mode;
};

Owner owner_of(const std::filesystem::path& path) {
  // lstat reads the entry itself rather than what a link points to, matching the lchown in
  // restore_permissions. EXPECT is used because ASSERT cannot return from a function that gives a
  // value.
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  // Drops the file type bits, so that a regular file's mode compares equal to plain 0644.
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

TEST(MacPlatform, RestorePermissionsSetsModeAndWithTheFlagRootOwnership) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
  TempDir dir;
  const auto file = dir / "hosts.tarnwick-1";
  for (const bool to_root : {false, true}) {
    write_file(file, "x\n");
    // Owner and mode are put back on each turn, to values that differ from both root's and 0644,
    // so an unchanged file cannot pass for a restored one.
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    MacPlatform platform(to_root);
    ASSERT_TRUE(platform.restore_permissions(file).has_value());
    const Owner owner = owner_of(file);
    EXPECT_EQ(owner.mode, 0644u);
    EXPECT_EQ(owner.user, to_root ? 0u : 1234u);
    EXPECT_EQ(owner.group, to_root ? 0u : 5678u);
  }
  MacPlatform platform(true);
  const auto missing = platform.restore_permissions(dir / "missing");
  ASSERT_FALSE(missing.has_value());
  // The chmod comes first and fails, so its error is returned before any change of owner is tried.
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

TEST(MacPlatform, ReplaceRenamesInOneStep) {
  TempDir dir;
  write_file(dir / "new", "new\n");
  write_file(dir / "hosts", "old\n");
  MacPlatform platform(false);
  ASSERT_TRUE(platform.replace(dir / "new", dir / "hosts").has_value());
  EXPECT_EQ(read_file(dir / "hosts"), "new\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  // The first call used up "new", so the same call now has no source; it must fail and leave the
  // target as it was.
  const auto missing = platform.replace(dir / "new", dir / "hosts");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(read_file(dir / "hosts"), "new\n");
}

TEST(MacPlatform, NeverObjectsToATarget) {
  TempDir dir;
  MacPlatform platform(true);
  // MacPlatform does not override this check, so the answer is the base class's, even for a path
  // where no file exists.
  EXPECT_TRUE(platform.reject_if_redirected(dir / "anything").has_value());
}

}  // namespace
