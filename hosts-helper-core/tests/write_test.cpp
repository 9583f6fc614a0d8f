/*
 * Runs write, restore and removal on real files in a temporary folder, and checks the target, the
 * store and what is left beside them. A Scene starts with the target in place and no store. A
 * change then reads the target, keeps a snapshot if there is none, makes a backup, and renames a
 * temporary file over the target. The Scene's counter runs on through its operations and numbers
 * both backups and temporary files, so expected names depend on how many changes came before.
 * Failures come from errors set on the platform or from links, files and folders put in the way.
 */
#include "hosts_helper_core/write.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "hosts_testing/testing.hpp"
#include "recording_platform.hpp"

namespace {

using hosts_helper_core::testing::RecordingPlatform;
using hosts_helper_core::write::Paths;
using hosts_helper_core::write::WriteError;
using hosts_helper_core::write::WriteStep;
using hosts_testing::read_file;
using hosts_testing::write_file;
namespace fs = std::filesystem;

// Bytes that survive only a byte-for-byte copy: a NUL, CR LF, no final line
// end and an octet that is not UTF-8.
constexpr char kOriginalBytes[] = "127.0.0.1 localhost\r\n# kept\0here\n\xff tail";
// The size is given because a plain string constructor would stop at the NUL after "kept"; the 1
// taken off is the literal's own closing NUL.
const std::string kOriginal(kOriginalBytes, sizeof kOriginalBytes - 1);

// A folder that does not exist gives an empty list, since the error goes into a variable and is
// not thrown. Directory order is not defined, so the names are sorted before tests compare them.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat looks at a link itself, not at what it leads to, and the mask drops the file type and
// keeps the permission bits.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A target with the original content beside a store that does not exist yet.
struct Scene {
  // Neither the store nor the folders above it are made, so a first change has to create the whole
  // way. Tests that plant something there create the parents themselves.
  Scene() {
    fs::create_directories(dir_ / "etc");
    write_file(paths_.target, kOriginal);
  }

  // Gives true when the target was changed, false when it already had this content, and an error
  // naming the step that failed.
  std::expected<bool, WriteError> write(const std::string& content) {
    return hosts_helper_core::write::write(paths_, content, platform_, counter_);
  }

  // Whatever is beside the target besides the target itself.
  std::vector<std::string> beside_target() {
    auto names = names_in(paths_.target.parent_path());
    std::erase(names, "hosts");
    return names;
  }

  // Picks by prefix, so a leftover "incoming" is not counted, while a foreign file whose name
  // begins with "hosts-" is. The digits in real backup names have a fixed width, so sorted names
  // run from oldest to newest.
  std::vector<std::string> backups() {
    auto names = names_in(paths_.store / "backups");
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("hosts-"); });
    return names;
  }

  // Must stay above paths_, which is built from it; members are initialised in the order written.
  hosts_testing::TempDir dir_;
  Paths paths_{dir_ / "etc" / "hosts", dir_ / "var" / "db" / "tarnwick"};
  RecordingPlatform platform_;
  // Passed to each operation by reference and carried from one to the next.
  std::uint64_t counter_ = 0;
};

// Tests with one scene use this fixture; those that run a table of cases build a fresh Scene for
// each case instead.
class SafeWrite : public ::testing::Test, public Scene {};

TEST_F(SafeWrite, UnchangedContentWritesNothing) {
  ASSERT_EQ(write(kOriginal), false);
  EXPECT_FALSE(fs::exists(paths_.store));
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());
  EXPECT_EQ(read_file(paths_.target), kOriginal);
  // A number is taken only for a change, so the counter is still 0.
  EXPECT_EQ(counter_, 0u);
  // The redirection check belongs to reading the target and so runs even when nothing is written.
  // No other step is asked for.
  EXPECT_THAT(platform_.calls, ::testing::ElementsAre("reject_if_redirected " + paths_.target.string()));
}

TEST_F(SafeWrite, FirstChangeKeepsSnapshotAndOneBackupSecondAddsOnlyABackup) {
  const mode_t old_umask = ::umask(077);  // what is kept must not depend on it
  // Under umask 077 a folder created with 0755 would end up 0700 and a file created with 0644
  // would end up 0600. The modes checked below therefore show that they are set explicitly.
  ASSERT_EQ(write("first\n"), true);
  ::umask(old_umask);

  EXPECT_EQ(read_file(paths_.target), "first\n");
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), kOriginal);
  const auto temporary = paths_.target.string() + ".tarnwick-1";
  // The permissions are restored on the temporary file before the rename, so the new content does
  // not appear under the target's name with a wrong mode.
  EXPECT_THAT(platform_.calls, ::testing::ElementsAre("reject_if_redirected " + paths_.target.string(),
                                                      "restore_permissions " + temporary,
                                                      "replace " + temporary + " " + paths_.target.string()));
  auto kept = backups();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(hosts-\d{24}-000001)"))) << kept[0];
  EXPECT_EQ(read_file(paths_.store / "backups" / kept[0]), kOriginal);
  // The folder holds the finished backup and no half-made file next to it.
  EXPECT_THAT(names_in(paths_.store / "backups"), ::testing::ElementsAre(kept[0]));
  EXPECT_THAT(names_in(paths_.store), ::testing::ElementsAre("backups", "before-first-apply"));
  EXPECT_EQ(mode_of(paths_.store), 0755u);
  EXPECT_EQ(mode_of(paths_.store / "backups"), 0755u);
  EXPECT_EQ(mode_of(paths_.store / "before-first-apply"), 0644u);
  EXPECT_EQ(mode_of(paths_.store / "backups" / kept[0]), 0644u);
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());

  ASSERT_EQ(write("second\n"), true);
  EXPECT_EQ(read_file(paths_.target), "second\n");
  // The snapshot is taken once and still shows the file before the first change, not before the
  // latest.
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), kOriginal);
  kept = backups();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(kept[1].ends_with("-000002"));
  // A backup holds what the write replaced, so the second has the content of the first change.
  EXPECT_EQ(read_file(paths_.store / "backups" / kept[1]), "first\n");
  EXPECT_EQ(counter_, 2u);
}

TEST_F(SafeWrite, TwelveChangesKeepTheTenNewestBackupsAndLeaveOtherFilesAlone) {
  const auto folder = paths_.store / "backups";
  fs::create_directories(folder);
  // Names that are near a backup's but do not have its full form. The last is given 8 octets by
  // count: "hosts-" and two that are not valid UTF-8.
  const std::vector<std::string> others = {"README", "hosts", "old-hosts-1",
                                           std::string("hosts-\xff\xfe", 8)};
  for (const auto& name : others) write_file(folder / name, "someone else's\n");

  std::vector<std::string> before_each;
  for (int i = 1; i <= 12; ++i) {
    // Entry 0 is the original, and entry n is the content left by change n.
    before_each.push_back(read_file(paths_.target));
    ASSERT_EQ(write("change " + std::to_string(i) + "\n"), true) << i;
  }

  auto kept = backups();
  // This foreign name begins with "hosts-", so backups() listed it as well.
  std::erase(kept, others[3]);
  ASSERT_EQ(kept.size(), 10u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // The oldest two (counters 1 and 2) are gone; 3 to 12 remain in order.
    EXPECT_TRUE(kept[i].ends_with(fmt::format("-{:06}", i + 3))) << kept[i];
    // The first one kept has counter 3 and holds what the third change replaced: before_each[2],
    // which is "change 2\n".
    EXPECT_EQ(read_file(folder / kept[i]), before_each[i + 2]) << kept[i];
  }
  for (const auto& name : others) EXPECT_EQ(read_file(folder / name), "someone else's\n") << name;
  // Ten backups and the four foreign files.
  EXPECT_EQ(names_in(folder).size(), 10u + others.size());
}

TEST(SafeWriteRefusals, NameTheirStepAndLeaveTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> arrange;
    std::string expected;
    bool store_written;  // whether a snapshot and backup precede the failure
  };
  // Failures while the target is read come before the store is touched. Those of the permissions
  // and the rename come after the snapshot and the backup, which then stay.
  const std::vector<Case> cases = {
      {"symbolic link",
       [](Scene& t) {
         write_file(t.dir_ / "real", kOriginal);
         fs::remove(t.paths_.target);
         fs::create_symlink(t.dir_ / "real", t.paths_.target);
       },
       "reading the current file: the target is a symbolic link, and following it would write elsewhere",
       false},
      {"missing target", [](Scene& t) { fs::remove(t.paths_.target); },
       "reading the current file: the target file could not be examined: No such file or directory", false},
      {"FIFO",
       [](Scene& t) {
         fs::remove(t.paths_.target);
         ASSERT_EQ(::mkfifo(t.paths_.target.c_str(), 0644), 0);
       },
       "reading the current file: the target is not a regular file", false},
      {"folder",
       [](Scene& t) {
         fs::remove(t.paths_.target);
         fs::create_directory(t.paths_.target);
       },
       "reading the current file: the target is not a regular file", false},
      {"redirect objection", [](Scene& t) { t.platform_.objection = "it leads into another volume"; },
       "reading the current file: the target is redirected: it leads into another volume", false},
      {"permissions", [](Scene& t) { t.platform_.permissions_error = std::errc::operation_not_permitted; },
       "restoring the target's owner and mode: Operation not permitted", true},
      {"rename", [](Scene& t) { t.platform_.replace_error = std::errc::cross_device_link; },
       "replacing the target: Invalid cross-device link", true},
      {"unwritable store",
       [](Scene& t) {
         fs::create_directories(t.paths_.store.parent_path());
         // A regular file stands at the store's path, so nothing can be created beneath it and the
         // system reports that it is not a directory.
         write_file(t.paths_.store, "a file where the store should be\n");
       },
       "keeping the snapshot taken before the first apply: Not a directory", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene t;
    c.arrange(t);
    // symlink_status does not follow a link, so the link itself is what must still be there
    // afterwards.
    const auto kind_before = fs::symlink_status(t.paths_.target).type();
    const bool regular_before = kind_before == fs::file_type::regular;

    const auto result = t.write("changed\n");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().text(), c.expected);
    EXPECT_THAT(t.beside_target(), ::testing::IsSubsetOf({std::string("real")}));
    EXPECT_EQ(fs::symlink_status(t.paths_.target).type(), kind_before);
    // Read only when it was a regular file: reading the FIFO would block, and the missing target
    // has nothing to read.
    if (regular_before) {
      EXPECT_EQ(read_file(t.paths_.target), kOriginal);
    }
    if (kind_before == fs::file_type::symlink) {
      // The link survived, and so did the file it leads to: nothing was written through it.
      EXPECT_EQ(read_file(t.dir_ / "real"), kOriginal);
    }
    if (c.store_written) {
      EXPECT_EQ(read_file(t.paths_.store / "before-first-apply"), kOriginal);
      EXPECT_EQ(t.backups().size(), 1u);
    } else {
      // Asks for a folder and not for mere existence, because in the last case a regular file
      // stands at this path from the start.
      EXPECT_FALSE(fs::is_directory(t.paths_.store));
    }
  }
}

TEST_F(SafeWrite, FailingContentWriteLeavesNoTemporaryFile) {
  // A file size limit makes the write of the new content fail for real, after
  // the snapshot and the backup of the small current content have been kept.
  write_file(paths_.target, "small\n");
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default this signal ends the process. When it is ignored, the write fails with an error
  // instead, and that error is what the test needs.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // 4096 lies between the 6 octets of "small\n", which the snapshot and backup must be able to
  // hold, and the 10000 of the new content. Only the soft limit is lowered, so the old value can
  // be put back without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so it is lifted straight after the write, before any
  // check runs.
  const auto result = write(std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().text(), "writing the content: File too large");
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());
  EXPECT_EQ(read_file(paths_.target), "small\n");
  // The snapshot stays although the write failed; it was complete before the new content was
  // begun.
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), "small\n");
}

// The new content is written while the backup is made; a backup that fails
// leaves the target as it was and nothing of the new content, with the
// counter where a backup made before the new content leaves it.
TEST_F(SafeWrite, AFailedBackupLeavesNoTemporaryFileAndTheTargetAsItWas) {
  ASSERT_EQ(write("first\n"), true);
  // Cleared so that the list holds the calls of the failing write alone.
  platform_.calls.clear();
  const auto incoming = paths_.store / "backups" / "incoming";
  // A backup is first written as "incoming". A folder with something in it cannot be unlinked like
  // a file or replaced by one, so this step fails for real.
  fs::create_directories(incoming / "in the way");

  const auto result = write("second\n");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().step, WriteStep::MakingBackup);
  EXPECT_EQ(read_file(paths_.target), "first\n");
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());
  EXPECT_EQ(backups().size(), 1u);
  // Neither the permissions nor the rename was asked for, so a failed backup stops the write
  // before the target can change.
  EXPECT_THAT(platform_.calls, ::testing::ElementsAre("reject_if_redirected " + paths_.target.string()));
  // The failed write used up number 2.
  EXPECT_EQ(counter_, 2u);

  fs::remove_all(incoming);
  platform_.calls.clear();
  ASSERT_EQ(write("second\n"), true);
  EXPECT_EQ(read_file(paths_.target), "second\n");
  // The next write therefore takes number 3, for its temporary file and for its backup. Backup
  // numbers may have gaps, but a number is not used twice.
  const auto temporary = paths_.target.string() + ".tarnwick-3";
  EXPECT_THAT(platform_.calls, ::testing::ElementsAre("reject_if_redirected " + paths_.target.string(),
                                                      "restore_permissions " + temporary,
                                                      "replace " + temporary + " " + paths_.target.string()));
  const auto kept = backups();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(kept[1].ends_with("-000003")) << kept[1];
  EXPECT_EQ(read_file(paths_.store / "backups" / kept[1]), "first\n");
}

TEST_F(SafeWrite, PlantedLinksAreNeverWrittenThrough) {
  const auto outside = dir_ / "outside";
  write_file(outside, "precious\n");
  fs::create_directories(paths_.store / "backups");
  // The three links sit at the names the write uses for unfinished files. The counter starts at 0,
  // so the first temporary file ends in 1. Opening one of these names through its link would
  // overwrite the outside file.
  fs::create_symlink(outside, paths_.target.string() + ".tarnwick-1");
  fs::create_symlink(outside, paths_.store / "backups" / "incoming");
  fs::create_symlink(outside, paths_.store / "before-first-apply.incoming");

  ASSERT_EQ(write("new\n"), true);
  EXPECT_EQ(read_file(outside), "precious\n");
  EXPECT_EQ(read_file(paths_.target), "new\n");
  // A regular file, so the planted link was not renamed into place as the snapshot.
  EXPECT_EQ(fs::symlink_status(paths_.store / "before-first-apply").type(), fs::file_type::regular);
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), kOriginal);
  // The planted links are gone, too, with no unfinished name left in the store.
  EXPECT_THAT(names_in(paths_.store), ::testing::ElementsAre("backups", "before-first-apply"));
  EXPECT_EQ(names_in(paths_.store / "backups").size(), 1u);
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());
}

TEST(SafeWriteStore, TheStoreAndItsBackupsAreNeverReachedThroughALink) {
  struct Case {
    const char* what;
    const char* link;  // inside the store's parent, or the store itself
    WriteStep step;
  };
  // The step in the error shows how far the write came: a linked store stops it at the snapshot, a
  // linked backups folder at the backup.
  const Case cases[] = {
      {"the store is a link", "tarnwick", WriteStep::KeepingSnapshot},
      {"the backups folder is a link", "tarnwick/backups", WriteStep::MakingBackup},
  };
  for (const Case& c : cases) {
    Scene scene;
    const auto elsewhere = scene.dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(scene.paths_.store.parent_path());
    if (std::string_view(c.link) != "tarnwick") {
      // A real store whose snapshot exists, so the write gets to the backups.
      fs::create_directories(scene.paths_.store);
      write_file(scene.paths_.store / "before-first-apply", kOriginal);
    }
    // The path is taken from the store's parent, so "tarnwick" is the store itself and
    // "tarnwick/backups" the folder within it.
    fs::create_symlink(elsewhere, scene.paths_.store.parent_path() / c.link);
    const auto written = scene.write("new\n");
    ASSERT_FALSE(written.has_value()) << c.what;
    EXPECT_EQ(written.error().step, c.step) << c.what;
    EXPECT_THAT(written.error().detail, ::testing::HasSubstr("is a symbolic link")) << c.what;
    // Nothing was created behind the link before the refusal.
    EXPECT_THAT(names_in(elsewhere), ::testing::IsEmpty()) << c.what;
    EXPECT_EQ(read_file(scene.paths_.target), kOriginal) << c.what;
  }
  // A folder on the way to the store is a link (as /var/db planted by
  // someone): neither a store behind it nor a new one there is used.
  for (const bool store_behind : {false, true}) {
    Scene scene;
    const auto elsewhere = scene.dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    if (store_behind) fs::create_directories(elsewhere / scene.paths_.store.filename());
    // The store's parent is to be the link, so only the folder above it is made for real.
    fs::create_directories(scene.paths_.store.parent_path().parent_path());
    fs::create_symlink(elsewhere, scene.paths_.store.parent_path());
    const auto written = scene.write("new\n");
    ASSERT_FALSE(written.has_value()) << store_behind;
    EXPECT_THAT(written.error().detail, ::testing::HasSubstr("is reached through a symbolic link"));
    const std::vector<std::string> left = names_in(elsewhere);
    EXPECT_EQ(left.size(), store_behind ? 1u : 0u);
    if (store_behind) {
      // The folder behind the link was neither filled nor removed.
      EXPECT_THAT(names_in(elsewhere / scene.paths_.store.filename()), ::testing::IsEmpty());
    }
    EXPECT_EQ(read_file(scene.paths_.target), kOriginal);
  }
  // A removal does not restore from, nor delete, a store behind a link.
  Scene scene;
  const auto elsewhere = scene.dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  // If the link were followed, this text would be restored into the target as if it were the
  // snapshot.
  write_file(elsewhere / "before-first-apply", "planted\n");
  fs::create_directories(scene.paths_.store.parent_path());
  fs::create_symlink(elsewhere, scene.paths_.store);
  const auto removed =
      hosts_helper_core::write::remove_everything(scene.paths_, scene.platform_, scene.counter_);
  ASSERT_FALSE(removed.has_value());
  // The removal stops at its first step, reading the snapshot, so it has neither changed the
  // target nor deleted anything.
  EXPECT_EQ(removed.error().step, WriteStep::ReadingSnapshot);
  EXPECT_EQ(read_file(scene.paths_.target), kOriginal);
  EXPECT_EQ(read_file(elsewhere / "before-first-apply"), "planted\n");
}

TEST_F(SafeWrite, StaleTemporariesOfEarlierRunsAreCleared) {
  // A leftover is known by the target's name, the marker and digits to the end of the name,
  // whatever the number.
  for (const char* name : {"hosts.tarnwick-7", "hosts.tarnwick-123456"})
    write_file(dir_ / "etc" / name, "stale");
  // Each of these misses one part of that form: letters for the number, no number, another ending,
  // another file's name. They must stay.
  for (const char* name : {"hosts.tarnwick-x", "hosts.tarnwick-", "hosts.bak", "other.tarnwick-1"}) {
    write_file(dir_ / "etc" / name, "not ours");
  }
  ASSERT_EQ(write("new\n"), true);
  EXPECT_THAT(beside_target(),
              ::testing::ElementsAre("hosts.bak", "hosts.tarnwick-", "hosts.tarnwick-x", "other.tarnwick-1"));
}

TEST_F(SafeWrite, RestorePutsTheSnapshotBackAsOneMoreWrite) {
  ASSERT_EQ(write("one\n"), true);
  ASSERT_EQ(write("two\n"), true);
  // A restore goes the same way as any change, so it makes a backup of what it replaces. That is
  // the third one, with "two\n", and the restore itself can be undone from it.
  const auto restored = hosts_helper_core::write::restore(paths_, platform_, counter_);
  ASSERT_EQ(restored, true);
  EXPECT_EQ(read_file(paths_.target), kOriginal);
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), kOriginal);
  const auto kept = backups();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(read_file(paths_.store / "backups" / kept[2]), "two\n");

  // The target now equals the snapshot, so a second restore has nothing to change and makes no
  // fourth backup.
  EXPECT_EQ(hosts_helper_core::write::restore(paths_, platform_, counter_), false);
  EXPECT_EQ(backups().size(), 3u);
}

TEST_F(SafeWrite, RestoreWithoutSnapshotWritesNothing) {
  EXPECT_EQ(hosts_helper_core::write::restore(paths_, platform_, counter_), false);
  EXPECT_FALSE(fs::exists(paths_.store));
  // Not even the redirection check is recorded: without a snapshot the restore ends before it
  // reads the target.
  EXPECT_THAT(platform_.calls, ::testing::IsEmpty());
  EXPECT_EQ(read_file(paths_.target), kOriginal);
}

TEST_F(SafeWrite, RestoreThatDoesNotTakeIsRefused) {
  ASSERT_EQ(write("one\n"), true);
  // The rename succeeds and the content is spoiled just after it, so the platform reports no
  // error. The restore can notice this only by reading the file again and comparing it with the
  // snapshot. The hook is set after the first write, which must succeed.
  platform_.after_replace = [](const fs::path& to) { write_file(to, "scribbled\n"); };
  const auto restored = hosts_helper_core::write::restore(paths_, platform_, counter_);
  ASSERT_FALSE(restored.has_value());
  EXPECT_EQ(
      restored.error().text(),
      "checking the file against the snapshot: the file does not match the snapshot taken before the first "
      "apply");
}

TEST_F(SafeWrite, RemovalAfterSeveralChangesPutsTheOriginalBackAndDeletesTheStore) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(write("change " + std::to_string(i) + "\n"), true);
  // A file that no write made: the removal deletes the store with all it contains, not only the
  // snapshot and the backups.
  write_file(paths_.store / "helper.log", "journal\n");
  ASSERT_TRUE(hosts_helper_core::write::remove_everything(paths_, platform_, counter_).has_value());
  EXPECT_EQ(read_file(paths_.target), kOriginal);
  EXPECT_FALSE(fs::exists(paths_.store));
  // Deletion stops at the store; the folder above it may be shared with others.
  EXPECT_TRUE(fs::exists(paths_.store.parent_path()));
  EXPECT_THAT(beside_target(), ::testing::IsEmpty());

  // After a removal the next change takes a new snapshot of the file as it is then.
  write_file(paths_.target, "edited by hand\n");
  ASSERT_EQ(write("again\n"), true);
  // The old snapshot went with the store, so the next change takes the file as it now is for its
  // starting point.
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), "edited by hand\n");
}

TEST_F(SafeWrite, RemovalWithoutStoreSucceedsAndTouchesNothing) {
  // Nothing to remove counts as success, so a removal can be asked for again after one that
  // finished.
  ASSERT_TRUE(hosts_helper_core::write::remove_everything(paths_, platform_, counter_).has_value());
  EXPECT_EQ(read_file(paths_.target), kOriginal);
  EXPECT_FALSE(fs::exists(paths_.store));
  EXPECT_THAT(platform_.calls, ::testing::IsEmpty());
}

TEST_F(SafeWrite, RemovalStopsWhenTheRestoreFailsAndKeepsTheStore) {
  ASSERT_EQ(write("one\n"), true);
  // Set only now, because the first write has to succeed and leave a store.
  platform_.replace_error = std::errc::permission_denied;
  const auto removed = hosts_helper_core::write::remove_everything(paths_, platform_, counter_);
  ASSERT_FALSE(removed.has_value());
  // The error is that of the restore's rename, passed on unchanged.
  EXPECT_EQ(removed.error(), (WriteError{WriteStep::ReplacingTarget, "Permission denied"}));
  // The restore comes before the deletion, and a failure in it ends the removal. The snapshot is
  // the one copy of the file as it was before the first change, so deleting it here would leave
  // nothing to try again with.
  EXPECT_EQ(read_file(paths_.store / "before-first-apply"), kOriginal);
  EXPECT_EQ(read_file(paths_.target), "one\n");
}

TEST(Paths, SystemPathsAreTheRealOnes) {
  // Only the paths are compared; no file at them is opened.
  const auto paths = Paths::system();
  EXPECT_EQ(paths.target, "/etc/hosts");
  EXPECT_EQ(paths.store, "/var/db/tarnwick");
}

}  // namespace
