/*
 * Tests finding the bundle an executable belongs to and reading that bundle's version. The cases
 * for package_of and version_from_property_list are plain strings and need nothing on disk.
 * bundle_version_of starts from an executable path and version_of_bundle from the bundle folder,
 * so their tests build an Info.plist in a temporary folder first. In all four, an empty optional
 * is the answer for input that does not fit.
 */
#include <sys/stat.h>

#include "hosts_update/mine.hpp"

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_update::mine::package_of;
using hosts_update::mine::version_from_property_list;

// The last three parts must be Contents, MacOS and a non-empty name, below a folder ending in
// .app. Thus /tmp/a b/Tarnwick.app/Contents/MacOS/tarnwick-cli loses three parts and gives /tmp/a
// b/Tarnwick.app, while a path ending in MacOS/ has no name and gives none.
TEST(PackageOf, FindsTheBundleByTheContentsMacOSRule) {
  struct Case {
    const char* executable;
    std::optional<std::filesystem::path> bundle;
  };
  const Case cases[] = {
      {"/Applications/X.app/Contents/MacOS/x", "/Applications/X.app"},
      {"/tmp/a b/Tarnwick.app/Contents/MacOS/tarnwick-cli", "/tmp/a b/Tarnwick.app"},
      {"Y.app/Contents/MacOS/y", "Y.app"},
      {"/usr/local/bin/x", std::nullopt},
      {"/Applications/X.app/Contents/x", std::nullopt},            // not in MacOS
      {"/Applications/X.app/Contents/MacOS/Sub/x", std::nullopt},  // one level too deep
      {"/Applications/X.app/contents/MacOS/x", std::nullopt},      // names compared exactly
      {"/Applications/X.app/Contents/macos/x", std::nullopt},
      {"/Applications/X.App/Contents/MacOS/x", std::nullopt},
      {"/Applications/X.apps/Contents/MacOS/x", std::nullopt},
      {"/Applications/X/Contents/MacOS/x", std::nullopt},
      {"/Contents/MacOS/x", std::nullopt},
      {"Contents/MacOS/x", std::nullopt},
      {"/Applications/X.app/Contents/MacOS/", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(package_of(c.executable), c.bundle) << c.executable;
  }
}

TEST(VersionFromPropertyList, ReadsTheShortVersionString) {
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "  <key>CFBundleVersion</key>\n  <string>77</string>\n"
      "  <key>CFBundleShortVersionString</key>\n  <string> 1.4.2\n</string>\n"
      "</dict>\n</plist>\n";
  // The 77 under the other key comes first and must be passed over; the value " 1.4.2\n" is
  // trimmed at both ends.
  EXPECT_EQ(version_from_property_list(plist), "1.4.2");
}

// A value that is empty once trimmed counts as missing. In the last case the string stands before
// the key, so the search for it may only begin after the key.
TEST(VersionFromPropertyList, GivesNoneWhenAPieceIsMissing) {
  const char* cases[] = {
      "",
      "<key>CFBundleVersion</key><string>1.0</string>",
      "<key>CFBundleShortVersionString</key>",
      "<key>CFBundleShortVersionString</key><string>1.0",
      "<key>CFBundleShortVersionString</key><string> \t\n</string>",
      "<key>CFBundleShortVersionString</key><string></string>",
      "<string>1.0</string><key>CFBundleShortVersionString</key>",
  };
  for (const char* text : cases) {
    EXPECT_EQ(version_from_property_list(text), std::nullopt) << text;
  }
}

TEST(VersionFromPropertyList, TakesTheNextStringAfterTheKey) {
  // The search does not parse: whatever string comes next is taken.
  EXPECT_EQ(version_from_property_list("<key>CFBundleShortVersionString</key><true/><string>2.0</string>"),
            "2.0");
}

}  // namespace

namespace {

TEST(BundleVersionOf, ReadsThePropertyListTwoFoldersAboveTheExecutable) {
  namespace fs = std::filesystem;
  const hosts_testing::TempDir dir;
  const fs::path bundle = dir / "Tarnwick.app";
  fs::create_directories(bundle / "Contents/MacOS");
  hosts_testing::write_file(bundle / "Contents/Info.plist",
                            "<dict><key>CFBundleShortVersionString</key><string>0.3.1</string></dict>");
  // This list is readable but lacks the short version key.
  fs::create_directories(dir / "bare/Contents/MacOS");
  hosts_testing::write_file(dir / "bare/Contents/Info.plist", "<dict><key>CFBundleVersion</key></dict>");
  // Here Info.plist is itself a folder, so the name exists but there is no file to read.
  fs::create_directories(dir / "folder/Contents/Info.plist");
  fs::create_directories(dir / "folder/Contents/MacOS");

  using hosts_update::mine::bundle_version_of;
  EXPECT_EQ(bundle_version_of(bundle / "Contents/MacOS/Tarnwick"), "0.3.1");
  // Only the folders are looked at: the executable itself need not exist.
  EXPECT_EQ(bundle_version_of(bundle / "Contents/MacOS/not-there"), "0.3.1");
  EXPECT_EQ(bundle_version_of(dir / "bare/Contents/MacOS/Tarnwick"), std::nullopt) << "no version in it";
  EXPECT_EQ(bundle_version_of(dir / "folder/Contents/MacOS/Tarnwick"), std::nullopt) << "not a file";
  // Two folders above this path is the temporary folder itself, which has no Info.plist; the one
  // inside Tarnwick.app/Contents must not be found instead.
  EXPECT_EQ(bundle_version_of(dir / "Tarnwick.app/Tarnwick"), std::nullopt) << "no property list there";
  EXPECT_EQ(bundle_version_of("Tarnwick"), std::nullopt);
  EXPECT_EQ(bundle_version_of(""), std::nullopt);
}

TEST(BundleVersionOf, AFifoInThePlaceOfThePropertyListIsNoVersionAndNeverBlocks) {
  namespace fs = std::filesystem;
  const hosts_testing::TempDir dir;
  const fs::path bundle = dir / "Tarnwick.app";
  fs::create_directories(bundle / "Contents/MacOS");
  // An assertion, because without the FIFO the expectations below would also pass, merely for a
  // missing file.
  ASSERT_EQ(::mkfifo((bundle / "Contents/Info.plist").c_str(), 0600), 0);
  // Nobody ever opens the other end: a blocking open would never return.
  EXPECT_EQ(hosts_update::mine::bundle_version_of(bundle / "Contents/MacOS/Tarnwick"), std::nullopt);
  // The same list reached from the bundle path must not block either.
  EXPECT_EQ(hosts_update::mine::version_of_bundle(bundle), std::nullopt);
}

// The path given is the bundle itself, so the list is at Contents/Info.plist below it; a missing
// bundle and an empty path both give none.
TEST(VersionOfBundle, ReadsTheBundlesOwnPropertyList) {
  namespace fs = std::filesystem;
  const hosts_testing::TempDir dir;
  fs::create_directories(dir / "New.app/Contents");
  hosts_testing::write_file(dir / "New.app/Contents/Info.plist",
                            "<dict><key>CFBundleShortVersionString</key><string>0.3.0</string></dict>");
  EXPECT_EQ(hosts_update::mine::version_of_bundle(dir / "New.app"), "0.3.0");
  EXPECT_EQ(hosts_update::mine::version_of_bundle(dir / "Missing.app"), std::nullopt);
  EXPECT_EQ(hosts_update::mine::version_of_bundle(""), std::nullopt);
}

}  // namespace
