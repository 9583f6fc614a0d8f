// The update command: how versions compare, the texts of failures, every
// result of an install with a fake fetcher, judge and re-registration, and
// the whole road over HTTPS on 127.0.0.1 with bundles sealed here with the
// build's own team key, so that the tool's real judge decides.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "code_signing/check.hpp"
#include "code_signing/keys.hpp"
#include "code_signing/seal.hpp"
#include "hosts_cli/update.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/version_standing.hpp"
#include "one_line.hpp"
#include "hosts_update/testing/bundles.hpp"
#include "hosts_update/testing/tls_server.hpp"

namespace {

namespace fs = std::filesystem;
namespace state = hosts_update::state;
using hosts_cli::outcome::CommandOutcome;
using hosts_cli::update::perform_update;
using hosts_cli_testing::one;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_testing::write_file;
using hosts_update_testing::snapshot;

// The fake manifest and the checks on asked addresses share this string, so a request for the
// archive can be told from one for the manifest.
const std::string archive_address = "https://updates.tarnwick.example/Tarnwick-2.0.0.zip";
// The version is quoted here; the failed-check test sends the same line without quotes and expects
// an unreadable answer.
const std::string offer_text = "version = \"2.0.0\"\narchive = \"" + archive_address + "\"\n";
const std::string installed_text =
    "Installed version 2.0.0. A copy that is running keeps the previous code until it is restarted.";
const std::string nothing_newer = "There is nothing newer to install.";

TEST(UpdateStanding, ComparesEachPartAsANumber) {
  struct Case {
    std::string_view latest, running;
    int standing;
  };
  // Standing 0 means the latest version is newer, 1 that it is equal or older, 2 that the two
  // cannot be compared. As text, 1.2.10 would sort before 1.2.9, yet it must give 0. A differing
  // number of parts gives 2 even for 1.2 against 1.2.0, and so does an empty version.
  const Case cases[] = {
      {"1.2.10", "1.2.9", 0},  {"1.10.0", "1.9.9", 0},  {"2.0.0", "1.99.99", 0}, {"1.2.3", "1.2.3", 1},
      {"1.2.3", "2.0.0", 1},   {"1.2.9", "1.2.10", 1},  {"1.2", "1.2.0", 2},     {"1.2.0", "1.2", 2},
      {"1.2.3.4", "1.2.3", 2}, {"1.2.3", "1.2.3.4", 2}, {"1.2.3", "", 2},        {"", "", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hosts_update::version::standing(c.latest, c.running), c.standing)
        << c.latest << " against " << c.running;
  }
}

TEST(UpdateWhy, OneTextPerReason) {
  struct Case {
    state::Reason reason;
    std::string text;
  };
  const Case cases[] = {
      {state::NoNetwork{}, "Could not reach the update service."},
      {state::TookTooLong{}, "The update service did not answer in time."},
      {state::NotThere{}, "The update manifest is missing \u2014 this is ours to fix."},
      {state::ServerRefused{503}, "The update service refused the request (503)."},
      {state::Unreadable{}, "The update answer could not be read."},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts_cli::update::why(c.reason), c.text);
}

// Answers the manifest request and hands over a prepared archive, or fails.
class FakeFetcher : public hosts_update::fetch::Fetch {
 public:
  std::expected<std::string, state::Reason> text(std::string_view address,
                                                 std::chrono::milliseconds) override {
    // The address is noted before the answer is given, so requests that fail are counted too.
    asked.emplace_back(address);
    return manifest;
  }
  std::expected<std::uint64_t, state::Reason> file(std::string_view address, const fs::path& destination,
                                                   std::chrono::milliseconds) override {
    asked.emplace_back(address);
    // A failed download returns before anything is written to the destination.
    if (download_failure) return std::unexpected(*download_failure);
    const std::string bytes = read_file(archive);
    write_file(destination, bytes);
    return bytes.size();
  }

  // The default offer of 2.0.0 is newer than the fixture's 1.0.0, so a test that changes nothing
  // goes all the way to an install.
  std::expected<std::string, state::Reason> manifest = offer_text;
  std::optional<state::Reason> download_failure;
  fs::path archive;
  std::vector<std::string> asked;
};

class FakeJudge : public hosts_update::install::Judge {
 public:
  // The verdict receives the path of the unpacked bundle, so a test can also use it to disturb
  // that folder in the middle of an install.
  std::function<bool(const fs::path&)> verdict = [](const fs::path&) { return true; };
  // A count of zero shows that the command stopped before it had a bundle to judge.
  int calls = 0;
  bool is_ours(const fs::path& bundle) override {
    ++calls;
    return verdict(bundle);
  }
};

class FakeReregister : public hosts_update::install::Reregister {
 public:
  int calls = 0;
  // This reports success every time, so the count alone tells whether the command got as far as
  // registering again.
  bool again() override {
    ++calls;
    return true;
  }
};

// A bundle with the tool in it, as the build lays it out.
void make_tool_bundle(const fs::path& bundle, std::string_view version, const std::string& tool_bytes) {
  ::umask(022);
  // The umask set above holds for the whole process and is not restored: files created later also
  // lose the write bits for group and others.
  hosts_update_testing::make_bundle(bundle, version, "application " + std::string(version));
  write_file(bundle / "Contents/MacOS/tarnwick-cli", tool_bytes);
  fs::permissions(bundle / "Contents/MacOS/tarnwick-cli", fs::perms(0755));
}

// An installed 1.0.0 and a zipped 2.0.0, with fakes that let the install through unless a test
// changes them. The members are public because the arranging lambdas take an UpdateCommand&, and a
// test class derived from the fixture could not reach protected members through such a reference.
class UpdateCommand : public ::testing::Test {
 public:
  UpdateCommand() {
    make_tool_bundle(bundle, "1.0.0", "old tool");
    make_tool_bundle(offered, "2.0.0", "new tool");
    // The archive is packed once, so a later change to the offered folder would not reach the
    // command without zipping it again.
    hosts_update_testing::zip_folder(offered, dir / "offered.zip");
    fetcher.archive = dir / "offered.zip";
    // Taken last, when the installed bundle is complete; tests compare against it to show that
    // nothing was touched.
    before = snapshot(bundle);
  }

  // The running version is passed in and not read from the bundle, so a test can claim any version
  // without building another bundle.
  CommandOutcome update(const fs::path& executable, const std::string& running = "1.0.0") {
    return perform_update(fetcher, judge, reregister, running, executable);
  }

  // The order of the members matters: each path below is initialized from one declared above it.
  TempDir dir;
  fs::path applications = dir / "Applications";
  fs::path bundle = applications / "Tarnwick.app";
  fs::path tool = bundle / "Contents/MacOS/tarnwick-cli";
  fs::path offered = dir / "offered/Tarnwick.app";
  hosts_update_testing::Snapshot before;
  FakeFetcher fetcher;
  FakeJudge judge;
  FakeReregister reregister;
};

TEST_F(UpdateCommand, AFailedCheckIsOneRowWithItsReason) {
  struct Case {
    std::expected<std::string, state::Reason> manifest;
    std::string text;
  };
  const Case cases[] = {
      {std::unexpected(state::NoNetwork{}), "Could not reach the update service."},
      {std::unexpected(state::ServerRefused{503}), "The update service refused the request (503)."},
      {std::unexpected(state::NotThere{}), "The update manifest is missing \u2014 this is ours to fix."},
      {"version = 2.0.0\n", "The update answer could not be read."},
  };
  for (const auto& c : cases) {
    fetcher.manifest = c.manifest;
    EXPECT_EQ(update(tool), one(1, c.text));
  }
  // The fetcher lives through the whole loop, so four cases make four requests; a single archive
  // download would make it five.
  EXPECT_EQ(fetcher.asked.size(), 4u) << "nothing but the manifest was asked for";
  EXPECT_EQ(fetcher.asked.at(0), hosts_update::check::feed_address());
  EXPECT_EQ(snapshot(bundle), before);
}

TEST_F(UpdateCommand, NothingIsFetchedUnlessTheOfferIsNewer) {
  // An equal version, one ahead of the offer, none at all, and one with too few parts to compare
  // with 2.0.0. All four end with code 0, because having nothing to install is no failure.
  for (const std::string running : {"2.0.0", "2.0.1", "", "2.0"}) {
    EXPECT_EQ(update(tool, running), one(0, nothing_newer)) << running;
  }
  // A tool outside any bundle has no version to compare.
  const fs::path loose = dir / "bin/tarnwick-cli";
  fs::create_directories(loose.parent_path());
  write_file(loose, "loose tool");
  // The empty version found here is what makes the next call behave like the empty case in the
  // loop above.
  EXPECT_EQ(hosts_cli::update::running_version(loose), "");
  EXPECT_EQ(update(loose, hosts_cli::update::running_version(loose)), one(0, nothing_newer));
  for (const auto& address : fetcher.asked) EXPECT_NE(address, archive_address);
  EXPECT_EQ(judge.calls, 0);
  EXPECT_EQ(snapshot(bundle), before);
}

TEST_F(UpdateCommand, TheRunningVersionComesFromTheBundlesPropertyList) {
  EXPECT_EQ(hosts_cli::update::running_version(tool), "1.0.0");
  // This path is one folder shallower than the tool's, and the bare name below has no folders at
  // all, so neither leads to the property list and both give an empty version.
  EXPECT_EQ(hosts_cli::update::running_version(bundle / "Contents/Info.plist"), "");
  EXPECT_EQ(hosts_cli::update::running_version("tarnwick-cli"), "");
}

TEST_F(UpdateCommand, AnInstallSwapsTheWholeBundle) {
  EXPECT_EQ(update(tool), one(0, installed_text));
  EXPECT_EQ(snapshot(bundle), snapshot(offered)) << "the bundle is the offered one, byte for byte";
  // symlink_status does not follow links, so a link left at the tool's path would fail here even
  // if it pointed to a good file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tool))) << "the executable is a file again";
  EXPECT_EQ(read_file(tool), "new tool");
  EXPECT_EQ(judge.calls, 1);
  EXPECT_EQ(reregister.calls, 1);
  EXPECT_EQ(fetcher.asked.back(), archive_address);
  // Listing the parent folder catches a staging or set-aside copy that the swap failed to clear
  // away.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(applications)) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"Tarnwick.app"}) << "nothing left beside the bundle";
}

TEST_F(UpdateCommand, EveryRefusedInstallLeavesTheBundleAsItWas) {
  struct Case {
    std::string name;
    std::function<void(UpdateCommand&)> arrange;
    CommandOutcome outcome;
  };
  // The arrangements reach into the fixture.
  const Case cases[] = {
      {"download failed", [](UpdateCommand& t) { t.fetcher.download_failure = state::TookTooLong{}; },
       one(1, "The update service did not answer in time.")},
      {"download refused", [](UpdateCommand& t) { t.fetcher.download_failure = state::ServerRefused{404}; },
       one(1, "The update service refused the request (404).")},
      {"not ours", [](UpdateCommand& t) { t.judge.verdict = [](const fs::path&) { return false; }; },
       one(1, "The downloaded package is not one this product would run, so it was not installed.")},
      {"swap failed",
       [](UpdateCommand& t) {
         // The unpacked bundle disappears after the verdict, so the swap cannot finish.
         t.judge.verdict = [](const fs::path& unpacked) { return fs::remove_all(unpacked) > 0; };
       },
       one(1, "The replacement did not complete; the copy that was running is untouched.")},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so both fakes are reset first. Otherwise the failure set by
    // "download refused" would end the "not ours" case before the judge was asked.
    fetcher.download_failure.reset();
    judge.verdict = [](const fs::path&) { return true; };
    c.arrange(*this);
    EXPECT_EQ(update(tool), c.outcome) << c.name;
    EXPECT_EQ(snapshot(bundle), before) << c.name;
  }
  // The counter runs across all four cases, so zero here means that none of them registered again.
  EXPECT_EQ(reregister.calls, 0);
}

TEST_F(UpdateCommand, ABundleReachedThroughALinkCannotBeReplacedWhereItIs) {
  const fs::path linked = dir / "Linked.app";
  fs::create_directory_symlink(bundle, linked);
  // Code 2 marks a copy that cannot be replaced at its place, apart from code 1 for an attempt
  // that failed.
  EXPECT_EQ(update(linked / "Contents/MacOS/tarnwick-cli"),
            one(2,
                "The copy cannot be replaced where it is. Move the application to a writable place and try "
                "again."));
  EXPECT_EQ(judge.calls, 0);
  // The link itself must survive too, and not be swapped for a real folder.
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(snapshot(bundle), before);
}

// Its property list is two folders up, so a newer version is on offer; but
// the folders are no application bundle, which the installer swaps whole.
TEST_F(UpdateCommand, AToolInFoldersThatAreNoBundleCannotBeReplacedWhereItIs) {
  // The copy has the same contents but a folder name without the .app ending. Its snapshot can be
  // compared with `before` because a snapshot does not depend on where the folder lies.
  const fs::path folders = dir / "Tarnwick";
  fs::copy(bundle, folders, fs::copy_options::recursive);
  EXPECT_EQ(update(folders / "Contents/MacOS/tarnwick-cli"),
            one(2,
                "The copy cannot be replaced where it is. Move the application to a writable place and try "
                "again."));
  EXPECT_EQ(judge.calls, 0);
  EXPECT_EQ(snapshot(folders), before);
}

// Seals the bundle as the product: the application and the tool as clients,
// with the team key of this build, which its programs' anchor certified.
void seal_as_the_build_would(const fs::path& bundle) {
  auto key = code_signing::read_private_key(BUILD_TEAM_KEY);
  auto certificate = code_signing::read_certificate(read_file(BUILD_TEAM_CERTIFICATE));
  // This must precede the dereferences below. A failed ASSERT leaves only this function, not the
  // constructor or test that called it.
  ASSERT_TRUE(key && certificate) << "the build's signing material cannot be read";
  const std::string application(hosts_identity_macos::identity::application_identifier);
  const std::string tool(hosts_identity_macos::identity::tool_identifier);
  const code_signing::SealRequest request{
      application,
      {{application, "Contents/MacOS/Tarnwick"}, {tool, "Contents/MacOS/tarnwick-cli"}},
      *key,
      *certificate};
  const auto sealed = code_signing::seal_bundle(bundle, request);
  ASSERT_TRUE(sealed) << sealed.error();
}

class UpdateOverHttps : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite builds a fetcher.
  static void SetUpTestSuite() { hosts_update::fetch::prepare(); }

  UpdateOverHttps() {
    make_tool_bundle(bundle, "0.1.0", "running tool");
    // Sealing follows the last write to the bundle, since a file changed afterwards would no
    // longer match its seal.
    seal_as_the_build_would(bundle);
    make_tool_bundle(offered, "0.2.0", "newer tool");
    seal_as_the_build_would(offered);
    hosts_update_testing::zip_folder(offered, dir / "served.zip");
    // The server answers from this string and not from the file, so a test that zips again must
    // also read the archive again.
    served_archive = read_file(dir / "served.zip");
    write_file(dir / "authority.pem", authority.authority_pem);
  }

  // The reply is put together at request time, so a test can change the version or the archive
  // while the server is running. The archive's path keeps 0.2.0 in its name even when the feed
  // offers 0.3.0.
  hosts_update_testing::Reply serve(const std::string& path) {
    hosts_update_testing::Reply reply;
    if (path == hosts_update::check::feed_path) {
      reply.body = "version = \"" + feed_version + "\"\narchive = \"https://" + host + "/Tarnwick-0.2.0.zip\"\n";
    } else if (path == "/Tarnwick-0.2.0.zip") {
      reply.body = served_archive;
    } else {
      reply.status = 404;
    }
    return reply;
  }

  hosts_update::fetch::Wire wire() const {
    hosts_update::fetch::Options options;
    options.authorities = dir / "authority.pem";
    // Requests for the real host on port 443 go to the local server's port. The client still asks
    // for the host by name, which is the name the test authority was made for.
    options.routes = {{host, 443, "127.0.0.1", server.port()}};
    return hosts_update::fetch::Wire(options);
  }

  CommandOutcome update(const fs::path& executable) {
    auto fetcher = wire();
    hosts_cli::update::AsTheHelperWould judge;
    // The version is read anew from the bundle on each call, so a second update sees what the
    // first one installed.
    return perform_update(fetcher, judge, reregister, hosts_cli::update::running_version(executable),
                          executable);
  }

  // The host comes before the authority and the server, which are built from it. The server is
  // declared after the strings its handler reads, so it is destroyed before them.
  const std::string host{hosts_update::check::feed_host};
  std::string feed_version = "0.2.0";
  TempDir dir;
  fs::path bundle = dir / "Applications/Tarnwick.app";
  fs::path tool = bundle / "Contents/MacOS/tarnwick-cli";
  fs::path offered = dir / "offered/Tarnwick.app";
  std::string served_archive;
  hosts_update_testing::Authority authority = hosts_update_testing::make_authority({host});
  hosts_update_testing::TlsServer server{authority, [this](const std::string& path) { return serve(path); }};
  FakeReregister reregister;
};

TEST_F(UpdateOverHttps, TheToolInsideABundleEndsWithTheNewBundleInPlace) {
  EXPECT_EQ(update(tool),
            one(0,
                "Installed version 0.2.0. A copy that is running keeps the previous code until it is "
                "restarted."));
  EXPECT_EQ(snapshot(bundle), snapshot(offered));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tool))) << "the executable is a file again";
  EXPECT_EQ(hosts_cli::update::running_version(tool), "0.2.0");
  EXPECT_EQ(reregister.calls, 1);
  // One request for the manifest and one for the archive.
  EXPECT_EQ(server.requests(), 2);

  // Now the same version runs: nothing more is fetched.
  EXPECT_EQ(update(tool), one(0, nothing_newer));
  // The second update adds only its manifest request: 2 + 1 = 3.
  EXPECT_EQ(server.requests(), 3);
}

TEST_F(UpdateOverHttps, ABundleNotSealedByTheProductIsNotInstalled) {
  // Sealed again after a change, but with a key the programs do not trust.
  write_file(offered / "Contents/MacOS/tarnwick-cli", "tampered tool");
  const auto stranger = hosts_update_testing::Signer::make();
  // The new seal covers the changed tool, so the refusal must come from whose key signed the
  // bundle and not from a broken seal.
  stranger.seal(offered);
  hosts_update_testing::zip_folder(offered, dir / "served.zip");
  served_archive = read_file(dir / "served.zip");
  const auto before = snapshot(bundle);
  EXPECT_EQ(update(tool),
            one(1, "The downloaded package is not one this product would run, so it was not installed."));
  EXPECT_EQ(snapshot(bundle), before);
  EXPECT_EQ(reregister.calls, 0);
}

TEST_F(UpdateOverHttps, AToolOutsideABundleHasNothingNewerToInstall) {
  const fs::path loose = dir / "bin/tarnwick-cli";
  fs::create_directories(loose.parent_path());
  write_file(loose, "loose tool");
  EXPECT_EQ(update(loose), one(0, nothing_newer));
  EXPECT_EQ(server.requests(), 1) << "only the manifest was asked for";
}

// Running 0.2.0 with 0.3.0 on offer: a genuinely sealed roll-back, the
// running version again, and the offered version itself; only the last is
// installed.
TEST_F(UpdateOverHttps, OnlyABundleOfTheOfferedNewerVersionIsInstalled) {
  const std::string refused =
      "The downloaded package is not one this product would run, so it was not installed.";
  // All three bundles are sealed with the build's own key, so the version alone decides. The
  // installing case stays last because the refused ones expect a registration count of zero.
  const struct {
    const char* holds;
    CommandOutcome outcome;
  } cases[] = {
      {"0.1.0", one(1, refused)},
      {"0.2.0", one(1, refused)},
      {"0.3.0", one(0,
                    "Installed version 0.3.0. A copy that is running keeps the previous code until it is "
                    "restarted.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holds);
    // Both folders are rebuilt for each case, so that no file or seal from the previous round is
    // left in them.
    fs::remove_all(bundle);
    make_tool_bundle(bundle, "0.2.0", "running tool");
    seal_as_the_build_would(bundle);
    fs::remove_all(offered);
    make_tool_bundle(offered, c.holds, "tool " + std::string(c.holds));
    seal_as_the_build_would(offered);
    hosts_update_testing::zip_folder(offered, dir / "served.zip");
    served_archive = read_file(dir / "served.zip");
    // The offer stays at 0.3.0 while the archive holds another version in the first two cases, so
    // the download goes ahead and the refusal comes after it.
    feed_version = "0.3.0";
    const auto before = snapshot(bundle);
    EXPECT_EQ(update(tool), c.outcome);
    if (c.outcome.code == 0) {
      EXPECT_EQ(snapshot(bundle), snapshot(offered));
      EXPECT_EQ(hosts_cli::update::running_version(tool), "0.3.0");
    } else {
      EXPECT_EQ(snapshot(bundle), before) << "every file of the bundle as it was";
      EXPECT_EQ(reregister.calls, 0);
    }
  }
  // The count is kept over the whole loop, so exactly one of the three cases registered again.
  EXPECT_EQ(reregister.calls, 1);
}

}  // namespace
