// Unpacking archives built here: modes from Unix and DOS makers, and every
// kind of archive that must be refused without a byte landing outside the
// destination.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "hosts_testing/testing.hpp"
#include "hosts_update/unpack.hpp"
#include "hosts_update/testing/zip_builder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace hosts_update;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_testing::write_file;
using hosts_update_testing::dos_file;
using hosts_update_testing::make_zip;
using hosts_update_testing::unix_file;
using hosts_update_testing::unix_folder;
using hosts_update_testing::ZipEntry;

// lstat describes a link itself instead of its target. The mask keeps the set-user, set-group and
// sticky bits beside the permissions, so a test can see that they did not arrive.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Every path below the folder, relative to it.
std::set<std::string> everything_in(const fs::path& folder) {
  // The iterator lists a link to a folder but does not enter it. It throws when the folder is
  // missing, so callers need one that exists.
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    found.insert(fs::relative(entry.path(), folder).string());
  }
  return found;
}

class UpdateUnpack : public ::testing::Test {
 protected:
  // The umask belongs to the whole process and would otherwise come from whoever runs the tests;
  // the expected modes 0644 and 0755 depend on 022.
  UpdateUnpack() { ::umask(022); }

  // The archive is unpacked into work/staging/opened; work holds nothing else.
  std::expected<fs::path, install::Refusal> unpack(const std::vector<ZipEntry>& entries,
                                                   std::uint64_t cap = unpack::size_cap) {
    // The archive is rebuilt on each call. In unpack::unpack the name before the colons is looked
    // up among namespaces and types only, so this method does not hide the namespace.
    make_zip(archive_, entries);
    return unpack::unpack(archive_, opened_, cap);
  }

  // Must stay the first member: the paths below are built from it in order of declaration, and
  // opened_ in turn from work_.
  TempDir dir_;
  fs::path work_ = dir_ / "work";
  fs::path archive_ = dir_ / "archive.zip";
  fs::path opened_ = work_ / "staging" / "opened";
};

// The Unix modes carry the file type in their upper digits: 0100755 is a regular file with 0755.
// Entries marked as made on Unix, made on DOS or with no maker are mixed, and one uses backslashes
// between its folders.
TEST_F(UpdateUnpack, AGoodBundleWithUnixAndDosModes) {
  auto result = unpack({
      unix_folder("Tarnwick.app/"),
      unix_folder("Tarnwick.app/Contents/", 040700),
      unix_file("Tarnwick.app/Contents/MacOS/Tarnwick", "#!binary", 0100755),
      unix_file("Tarnwick.app/Contents/Info.plist", "<plist/>", 0100600),
      unix_file("Tarnwick.app/Contents/MacOS/helper", "setuid", 0104755),
      unix_file("Tarnwick.app/Contents/MacOS/shared", "setgid+sticky", 0103775),
      dos_file("Tarnwick.app/Contents/Resources/readme.txt", "plain", 0x20),
      dos_file("Tarnwick.app/Contents/Resources/locked.txt", "read only", 0x21),
      ZipEntry{"Tarnwick.app/Contents/Resources/deep/er/unmarked", std::string(200000, 'x'), false,
               hosts_update_testing::made_on_unix, 0},
      ZipEntry{"Tarnwick.app/Contents/Resources/stored", "kept as is", false, std::nullopt, 0, true},
      ZipEntry{"Tarnwick.app\\Contents\\Resources\\windows", "backslashes", false, std::nullopt, 0},
  });
  ASSERT_TRUE(result) << install::debug(result.error());
  fs::path bundle = opened_ / "Tarnwick.app";
  // The result is the archive's single top-level entry, not the folder it was unpacked into.
  EXPECT_EQ(*result, bundle);
  EXPECT_EQ(read_file(bundle / "Contents/MacOS/Tarnwick"), "#!binary");
  // No entry names the folders deep and er, so they have to be made on the way to the file.
  EXPECT_EQ(read_file(bundle / "Contents/Resources/deep/er/unmarked"), std::string(200000, 'x'));
  EXPECT_EQ(read_file(bundle / "Contents/Resources/stored"), "kept as is");
  EXPECT_EQ(read_file(bundle / "Contents/Resources/windows"), "backslashes");

  EXPECT_EQ(mode_of(bundle / "Contents/MacOS/Tarnwick"), 0755u);
  EXPECT_EQ(mode_of(bundle / "Contents/Info.plist"), 0600u);
  EXPECT_EQ(mode_of(bundle / "Contents/MacOS/helper"), 0755u) << "no set-user bit arrives";
  // 0103775 loses its set-group and sticky bits and gives 0775. The group write bit survives a
  // umask of 022, so recorded modes must be set explicitly after the file is created.
  EXPECT_EQ(mode_of(bundle / "Contents/MacOS/shared"), 0775u) << "no set-group or sticky bit arrives";
  EXPECT_EQ(mode_of(bundle / "Contents/Resources/readme.txt"), 0664u);
  // The two DOS files differ only in the lowest attribute bit, 0x20 against 0x21, and that bit
  // turns 0664 into 0444.
  EXPECT_EQ(mode_of(bundle / "Contents/Resources/locked.txt"), 0444u);
  EXPECT_EQ(mode_of(bundle / "Contents/Resources/deep/er/unmarked"), 0644u) << "no mode: 0666 less the umask";
  // The archive asks for 0700, but the folder gets 0777 less the umask.
  EXPECT_EQ(mode_of(bundle / "Contents"), 0755u) << "a folder's own mode is not applied";
  EXPECT_EQ(everything_in(dir_.path()).count("work/staging/opened/Tarnwick.app/Contents/Resources/windows"),
            1u);
}

TEST_F(UpdateUnpack, RefusesUnsafeArchivesWritingNothingOutside) {
  write_file(dir_ / "keep", "untouched");
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  // Several cases begin with a harmless A.app/x, so a good first entry must not let a later bad
  // one through. The type digits 0120000 mark a link, even on an entry whose name ends like a
  // folder's.
  const std::vector<Case> cases = {
      {"a second top-level entry", {unix_file("A.app/x", "x", 0100644), unix_file("B.txt", "b", 0100644)}},
      {"a second top-level folder", {unix_folder("A.app/"), unix_folder("B.app/")}},
      {"an absolute name", {unix_file("/tmp/escaped", "x", 0100644)}},
      {"an absolute name with a backslash", {unix_file("\\escaped", "x", 0100644)}},
      {"climbing with ..",
       {unix_file("A.app/x", "x", 0100644), unix_file("A.app/../../escaped", "x", 0100644)}},
      {"climbing at once", {unix_file("../escaped", "x", 0100644)}},
      {"climbing with backslashes",
       {unix_file("A.app/x", "x", 0100644), unix_file("A.app/sub\\..\\..\\..\\escaped", "x", 0100644)}},
      {"climbing mixed", {unix_file("A.app/..\\../keep", "x", 0100644)}},
      {"a symbolic link", {unix_file("A.app/x", "x", 0100644), unix_file("A.app/link", "/etc", 0120777)}},
      {"a folder that is a link", {unix_folder("A.app/", 0120755)}},
      {"a name that is only dots", {unix_file("./", "", 0100644)}},
      {"a name that climbs back to nothing", {unix_file("A.app/..", "", 0100644)}},
  };
  for (const auto& c : cases) {
    // Leftovers of the previous case would be counted against this one; keep lies outside work_
    // and survives.
    fs::remove_all(work_);
    auto result = unpack(c.entries);
    EXPECT_EQ(result, std::unexpected(install::Refusal(install::NotOurPackage{}))) << c.what;
    EXPECT_EQ(read_file(dir_ / "keep"), "untouched") << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "escaped")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "work" / "escaped")) << c.what;
    // The climbing names would land here: from staging/opened, A.app/../../escaped goes down one
    // folder and up two, which is staging/escaped. The checks above cover places further up.
    EXPECT_FALSE(fs::exists(dir_ / "work" / "staging" / "escaped")) << c.what;
    EXPECT_FALSE(fs::exists("/tmp/escaped")) << c.what;
    // Looks for stray files under names the cases did not foresee, first in the whole temporary
    // folder and then, more narrowly, within work.
    for (const auto& found : everything_in(dir_.path())) {
      bool inside = found == "keep" || found == "archive.zip" || found.starts_with("work");
      EXPECT_TRUE(inside) << c.what << ": " << found;
    }
    for (const auto& found : everything_in(work_)) {
      EXPECT_TRUE(found == "staging" || found.starts_with("staging/opened")) << c.what << ": " << found;
    }
    // Listing opened_ throws if it is missing, so the destination has to exist even after a
    // refusal.
    EXPECT_EQ(everything_in(opened_).count("A.app/link"), 0u) << c.what;
  }
}

TEST_F(UpdateUnpack, CapsTheUnpackedSize) {
  // The cap applies to the sum of all files and is inclusive: 600 + 400 = 1000 passes, 600 + 401 =
  // 1001 is refused, though neither file alone exceeds it.
  std::vector<ZipEntry> exactly = {unix_file("A.app/a", std::string(600, 'a'), 0100644),
                                   unix_file("A.app/b", std::string(400, 'b'), 0100644)};
  EXPECT_TRUE(unpack(exactly, 1000));
  std::vector<ZipEntry> over = {unix_file("A.app/a", std::string(600, 'a'), 0100644),
                                unix_file("A.app/b", std::string(401, 'b'), 0100644)};
  EXPECT_EQ(unpack(over, 1000), std::unexpected(install::Refusal(install::NotOurPackage{})));
  // The default cap is 1073741824 bytes, one GiB.
  EXPECT_EQ(unpack::size_cap, std::uint64_t{1} << 30);
}

TEST_F(UpdateUnpack, RefusesWhatIsNoZipOrHoldsNothing) {
  // These cases call unpack::unpack directly, because the fixture's own method would first replace
  // the archive with a well-formed one.
  write_file(archive_, hosts_update_testing::empty_zip());
  EXPECT_EQ(unpack::unpack(archive_, opened_), std::unexpected(install::Refusal(install::NotOurPackage{})));
  write_file(archive_, "<html>a login page</html>");
  EXPECT_EQ(unpack::unpack(archive_, opened_), std::unexpected(install::Refusal(install::NotOurPackage{})));
  write_file(archive_, "");
  EXPECT_EQ(unpack::unpack(archive_, opened_), std::unexpected(install::Refusal(install::NotOurPackage{})));
  EXPECT_EQ(unpack::unpack(dir_ / "missing.zip", opened_),
            std::unexpected(install::Refusal(install::NotOurPackage{})));

  // A download cut short: a good archive missing its tail.
  make_zip(archive_, {unix_file("A.app/a", std::string(5000, 'a'), 0100644)});
  std::string whole = read_file(archive_);
  // A zip file keeps its directory of entries at the end, so the first half alone has none.
  write_file(archive_, whole.substr(0, whole.size() / 2));
  EXPECT_EQ(unpack::unpack(archive_, opened_), std::unexpected(install::Refusal(install::NotOurPackage{})));
}

// The archive is good each time and the fault lies in the destination, hence NotReplaced instead
// of NotOurPackage. An empty outside folder shows that nothing was written through the link.
TEST_F(UpdateUnpack, NeverFollowsALinkAtAnyPlace) {
  fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  std::vector<ZipEntry> entries = {unix_file("A.app/Contents/x", "x", 0100644)};

  // A link where a folder of the bundle goes.
  fs::create_directories(opened_);
  fs::create_directory_symlink(outside, opened_ / "A.app");
  EXPECT_EQ(unpack(entries), std::unexpected(install::Refusal(install::NotReplaced{})));
  EXPECT_TRUE(fs::is_empty(outside));

  // A link where a file goes.
  fs::remove_all(work_);
  fs::create_directories(opened_ / "A.app/Contents");
  // The target does not exist yet, so simply creating the file through this link would make
  // outside/x.
  fs::create_symlink(outside / "x", opened_ / "A.app/Contents/x");
  EXPECT_EQ(unpack(entries), std::unexpected(install::Refusal(install::NotReplaced{})));
  EXPECT_TRUE(fs::is_empty(outside));

  // The destination itself a link.
  fs::remove_all(work_);
  fs::create_directories(work_ / "staging");
  // Here the link is the last step of the destination path, before any entry's name comes into
  // play.
  fs::create_directory_symlink(outside, opened_);
  EXPECT_EQ(unpack(entries), std::unexpected(install::Refusal(install::NotReplaced{})));
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(UpdateUnpack, ADestinationThatCannotBeMadeIsNotReplaced) {
  fs::create_directories(work_);
  // With a plain file at staging, the folder opened cannot be created below it.
  write_file(work_ / "staging", "a file where the folder goes");
  EXPECT_EQ(unpack({unix_file("A.app/x", "x", 0100644)}),
            std::unexpected(install::Refusal(install::NotReplaced{})));
}

TEST_F(UpdateUnpack, AFileWhereAFolderGoesIsNotReplaced) {
  // Both names are acceptable by themselves, but the first entry makes A.app/x a file and the
  // second needs it as a folder. The clash shows only on disk, so it counts as NotReplaced.
  EXPECT_EQ(unpack({unix_file("A.app/x", "x", 0100644), unix_file("A.app/x/y", "y", 0100644)}),
            std::unexpected(install::Refusal(install::NotReplaced{})));
}

}  // namespace
