#include "hosts_update/mine.hpp"

#include <gtest/gtest.h>

namespace {

using hosts_update::mine::package_of;
using hosts_update::mine::version_from_property_list;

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
  EXPECT_EQ(version_from_property_list(plist), "1.4.2");
}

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
