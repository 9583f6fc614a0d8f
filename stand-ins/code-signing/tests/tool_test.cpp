/*
 * Runs the sealing tool as a separate process and judges it by exit status and the files it
 * leaves. The main test walks one bundle through making keys, sealing, checking and tampering,
 * each step using files from the one before. The expected statuses are 0 for success, 1 for a
 * refusal and 2 for wrong arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <cstdlib>

#include "code_signing/signing_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace signing_fixture;

// Returns the exit status, or -1 if the command did not exit normally. All output is discarded, so
// a failing test shows only the number.
int run_tool(const std::vector<std::string>& arguments) {
  std::string command = "'" SEAL_TOOL "'";
  // Single quotes keep spaces and the double quotes of a requirement intact through the shell. An
  // argument must not contain a single quote itself, as that would end the quoting.
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* product =
    "identifier \"com.example.Tarnwick\" and anchor apple generic and certificate leaf[subject.OU] = "
    "\"K9QW2RTB4M\" and info [CFBundleShortVersionString] >= \"0.1\"";

TEST(SealTool, MakesKeysOnceAndSealsAndChecksABundle) {
  hosts_testing::TempDir dir;
  const fs::path keys = dir / "keys";
  ASSERT_EQ(run_tool({"make-development-keys", keys.string(), "K9QW2RTB4M"}), 0);
  const std::string anchor = hosts_testing::read_file(keys / "anchor.pub");
  // A second run succeeds but must keep the existing keys; replacing them would leave earlier
  // seals without their anchor.
  ASSERT_EQ(run_tool({"make-development-keys", keys.string(), "K9QW2RTB4M"}), 0);
  EXPECT_EQ(hosts_testing::read_file(keys / "anchor.pub"), anchor);
  EXPECT_EQ(fs::status(keys / "team.key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const BundleSpec spec{"com.example.Tarnwick", "0.1.0", {{"Tarnwick", ""}, {"tarnwick-cli", ""}}};
  const fs::path bundle = lay_out(dir.path(), "Tarnwick.app", spec, {});
  // After the bundle, its identifier, the key and the certificate, each further argument names a
  // client as identifier=path.
  ASSERT_EQ(run_tool({"seal", bundle.string(), "com.example.Tarnwick", (keys / "team.key").string(),
                      (keys / "team.cert").string(), "com.example.Tarnwick=Contents/MacOS/Tarnwick",
                      "com.example.Tarnwick.cli=Contents/MacOS/tarnwick-cli"}),
            0);
  const std::string anchor_pub = (keys / "anchor.pub").string();
  EXPECT_EQ(run_tool({"check", bundle.string(), anchor_pub}), 0);
  EXPECT_EQ(run_tool({"check", bundle.string(), anchor_pub, product}), 0);
  // A requirement that is not met and one that cannot be read, on the next line, both end with 1.
  EXPECT_EQ(run_tool({"check", bundle.string(), anchor_pub, "identifier \"com.example.Other\""}), 1);
  EXPECT_EQ(run_tool({"check", bundle.string(), anchor_pub, "identifier"}), 1);

  // Another anchor did not certify this team.
  ASSERT_EQ(run_tool({"make-anchor", (dir / "other.key").string(), (dir / "other.pub").string()}), 0);
  // The bundle is untouched and its seal still holds. Without a requirement given, the check must
  // still insist on the anchor.
  EXPECT_EQ(run_tool({"check", bundle.string(), (dir / "other.pub").string()}), 1);

  // Comes after all checks that need an intact bundle, since the change is not undone.
  flip_octet(bundle / "Contents/MacOS/tarnwick-cli", 0);
  EXPECT_EQ(run_tool({"check", bundle.string(), anchor_pub}), 1);

  EXPECT_EQ(run_tool({}), 2);
  EXPECT_EQ(run_tool({"seal", bundle.string()}), 2);
  // The number of arguments is sufficient here; the last one lacks the equals sign that separates
  // identifier from path.
  EXPECT_EQ(run_tool({"seal", bundle.string(), "com.example.Tarnwick", (keys / "team.key").string(),
                      (keys / "team.cert").string(), "no-equals-sign"}),
            2);
}

TEST(SealTool, WritesTheAnchorAsOctetsForTheBuild) {
  hosts_testing::TempDir dir;
  ASSERT_EQ(run_tool({"make-anchor", (dir / "a.key").string(), (dir / "a.pub").string()}), 0);
  ASSERT_EQ(run_tool({"anchor-bytes", (dir / "a.pub").string(), (dir / "a.inc").string()}), 0);
  const auto key = code_signing::read_public_key(dir / "a.pub").value();
  std::string octets = hosts_testing::read_file(dir / "a.inc");
  std::string expected;
  for (std::uint8_t b : key) expected += fmt::format("0x{:02x}", b);
  std::string found;
  // Collects every four-character piece such as 0x1f and skips whatever separates them, so the
  // test does not depend on commas or line breaks. Moving on by 4 starts the next search just
  // after the piece taken.
  for (std::size_t at = octets.find("0x"); at != std::string::npos; at = octets.find("0x", at + 4)) {
    found += octets.substr(at, 4);
  }
  // Compares the order and number of octets as well as their values.
  EXPECT_EQ(found, expected);
  // The private key is not what goes into programs.
  EXPECT_EQ(run_tool({"anchor-bytes", (dir / "a.key").string(), (dir / "b.inc").string()}), 1);
}

}  // namespace
