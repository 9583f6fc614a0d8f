// The install from download to swap, with a fetcher that hands over archives
// made here, fake judges and the real package check on bundles sealed here.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "hosts_identity_macos/anchored.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_update/install.hpp"
#include "hosts_update/the_offer.hpp"
#include "hosts_update/testing/bundles.hpp"

namespace {

namespace fs = std::filesystem;
using namespace hosts_update;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_testing::write_file;
using hosts_update_testing::Snapshot;
using hosts_update_testing::snapshot;

const std::string archive_address = "https://updates.tarnwick.example/Tarnwick-2.0.0.zip";

// Hands over a prepared archive, or a failure, as a download would.
class Handing : public fetch::Fetch {
 public:
  std::expected<std::string, state::Reason> text(std::string_view, std::chrono::milliseconds) override {
    return std::unexpected(state::NoNetwork{});
  }
  std::expected<std::uint64_t, state::Reason> file(std::string_view address, const fs::path& destination,
                                                   std::chrono::milliseconds time_out) override {
    ++calls;
    asked_address = address;
    asked_time_out = time_out;
    asked_destination = destination;
    if (failure) return std::unexpected(*failure);
    std::string bytes = read_file(archive);
    write_file(destination, bytes);
    return bytes.size();
  }

  fs::path archive;
  std::optional<state::Reason> failure;
  int calls = 0;
  std::string asked_address;
  std::chrono::milliseconds asked_time_out{};
  fs::path asked_destination;
};

// Wraps a verdict given as a function and notes how often it was asked and about which path. Many
// tests rely on the count to show that an install stopped before the judge was reached.
class Judging : public install::Judge {
 public:
  explicit Judging(std::function<bool(const fs::path&)> verdict) : verdict_(std::move(verdict)) {}
  bool is_ours(const fs::path& bundle) override {
    ++calls;
    seen = bundle;
    return verdict_(bundle);
  }
  int calls = 0;
  fs::path seen;

 private:
  std::function<bool(const fs::path&)> verdict_;
};

class Counting : public install::Reregister {
 public:
  bool again() override {
    ++calls;
    return true;
  }
  int calls = 0;
};

class UpdateInstall : public ::testing::Test {
 protected:
  UpdateInstall() {
    ::umask(022);
    // The umask is fixed first so that file modes, and the snapshots with them, do not depend on
    // who runs the tests. The snapshot comes after sealing, because sealing changes the bundle.
    hosts_update_testing::make_bundle(bundle_, "1.0.0", "old program");
    signer_.seal(bundle_);
    before_ = snapshot(bundle_);
    hosts_update_testing::make_bundle(offered_, "2.0.0", "new program");
    fetcher_.archive = dir_ / "offered.zip";
  }

  void offer_sealed() {
    // Sealing has to come before zipping, or the archive would carry the bundle without its seal.
    signer_.seal(offered_);
    hosts_update_testing::zip_folder(offered_, fetcher_.archive);
  }

  std::expected<void, install::Refusal> install(install::Judge& judge) {
    return install::install(fetcher_, judge, reregister_, archive_address, bundle_);
  }

  // The package check itself, against the anchor the test made.
  bool sealed_by_us(const fs::path& bundle) const {
    // Takes the anchor key from the fixture's signer, so only bundles sealed by signer_ can pass.
    // The requirement text is the one the identity library makes, which is why a bundle sealed
    // under another identifier fails as well.
    auto verdict = hosts_identity_macos::signature::check_package_with_anchor(
        signer_.anchor_key(), bundle, hosts_identity_macos::identity::ClientRequirement::make().text);
    // Any verdict other than Satisfied counts as a no.
    return verdict ==
           hosts_identity_macos::signature::SignatureVerdict(hosts_identity_macos::signature::Satisfied{});
  }

  // Checks both halves of a refused install: the running bundle matches its first snapshot, and
  // the folder around it holds nothing else. Call it only where no install has succeeded, as
  // before_ is never taken again.
  void expect_untouched_and_clean() {
    EXPECT_EQ(snapshot(bundle_), before_) << "the running bundle is as it was";
    EXPECT_EQ(everything_beside(), std::vector<std::string>{"Tarnwick.app"})
        << "no staging folder, no probe file";
  }

  std::vector<std::string> everything_beside() const {
    std::vector<std::string> names;
    // The iterator also returns names that start with a dot, so a leftover staging folder would be
    // seen. Its order is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(applications_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  // Each of these paths is built from the ones above it, so the order of declaration matters.
  fs::path applications_ = dir_ / "Applications";
  fs::path bundle_ = applications_ / "Tarnwick.app";
  fs::path offered_ = dir_ / "offered" / "Tarnwick.app";
  hosts_update_testing::Signer signer_ = hosts_update_testing::Signer::make();
  Snapshot before_;
  Handing fetcher_;
  Counting reregister_;
};

TEST_F(UpdateInstall, ASealedBundleReplacesTheRunningOne) {
  offer_sealed();
  // Taken before the install, to compare the installed files with what was offered and not with
  // what was unpacked.
  Snapshot offered = snapshot(offered_);
  Judging judge([&](const fs::path& bundle) { return sealed_by_us(bundle); });
  auto result = install(judge);
  ASSERT_TRUE(result) << install::debug(result);
  EXPECT_EQ(install::debug(result), "success");
  EXPECT_EQ(snapshot(bundle_), offered);
  EXPECT_EQ(judge.calls, 1);
  EXPECT_EQ(reregister_.calls, 1);
  EXPECT_EQ(everything_beside(), std::vector<std::string>{"Tarnwick.app"}) << "nothing is left behind";
  EXPECT_TRUE(sealed_by_us(bundle_));

  EXPECT_EQ(fetcher_.calls, 1);
  EXPECT_EQ(fetcher_.asked_address, archive_address);
  EXPECT_EQ(fetcher_.asked_time_out, std::chrono::seconds(300));
  // Staging sits in the same folder as the running bundle, so both are normally on one volume and
  // the swap can be done by moving, without copying.
  EXPECT_EQ(fetcher_.asked_destination, applications_ / install::Staging::name() / "archive.zip");
  EXPECT_EQ(judge.seen, applications_ / install::Staging::name() / "opened" / "Tarnwick.app");
}

// The person's umask shapes the folders unpacked; the genuine bundle is
// still taken.
TEST_F(UpdateInstall, AGenuineBundleIsTakenUnderAnyUmask) {
  offer_sealed();
  Judging judge([&](const fs::path& bundle) { return sealed_by_us(bundle); });
  // Under 077 new folders come out as 0700 and under 027 as 0750, unless modes are set explicitly.
  // The second round replaces the bundle installed by the first, which works because this judge
  // looks at the seal and not at versions.
  for (const mode_t umask : {mode_t{077}, mode_t{027}}) {
    ::umask(umask);
    const auto result = install(judge);
    ::umask(022);
    EXPECT_TRUE(result) << install::debug(result) << " under the umask " << umask;
    EXPECT_TRUE(sealed_by_us(bundle_)) << umask;
    EXPECT_EQ(hosts_testing::read_file(bundle_ / "Contents/MacOS/Tarnwick"), "new program") << umask;
  }
}

TEST_F(UpdateInstall, ABundleAlteredAfterSealingIsRefused) {
  signer_.seal(offered_);
  write_file(offered_ / "Contents/MacOS/Tarnwick", "something else");
  // Puts the executable mode back in case the write changed it, so that the contents are what
  // differs from the sealed bundle.
  fs::permissions(offered_ / "Contents/MacOS/Tarnwick", fs::perms(0755));
  hosts_update_testing::zip_folder(offered_, fetcher_.archive);
  // Makes sure the alteration really breaks the seal, so that the refusal below has the cause the
  // test is about.
  EXPECT_FALSE(sealed_by_us(offered_));

  Judging judge([&](const fs::path& bundle) {
    EXPECT_EQ(snapshot(bundle_), before_) << "nothing outside staging changes before the verdict";
    return sealed_by_us(bundle);
  });
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));
  EXPECT_EQ(judge.calls, 1);
  EXPECT_EQ(reregister_.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, ABundleSealedUnderAnotherAnchorOrIdentityIsRefused) {
  // Another signer with its own anchor: the seal is complete in itself, but it does not lead to
  // the key that sealed_by_us checks against.
  auto stranger = hosts_update_testing::Signer::make();
  stranger.seal(offered_);
  hosts_update_testing::zip_folder(offered_, fetcher_.archive);
  Judging judge([&](const fs::path& bundle) { return sealed_by_us(bundle); });
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));

  // Now the right key but the wrong identifier. Both have to match, so either one alone is
  // refused.
  signer_.seal(offered_, "com.example.SomethingElse");
  hosts_update_testing::zip_folder(offered_, fetcher_.archive);
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));
  EXPECT_EQ(reregister_.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, AJudgeSayingNoLeavesEverythingAsItWas) {
  offer_sealed();
  // The bundle is genuine here, so the refusal can only come from the judge's answer.
  Judging judge([](const fs::path&) { return false; });
  auto result = install(judge);
  EXPECT_EQ(result, std::unexpected(install::Refusal(install::NotOurPackage{})));
  EXPECT_EQ(install::debug(result), "NotOurPackage");
  EXPECT_EQ(judge.calls, 1);
  EXPECT_EQ(reregister_.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, AFailedSwapRollsBack) {
  offer_sealed();
  // Agrees, then takes the unpacked bundle away, so that it cannot be moved
  // into place once the running one has been moved aside.
  Judging judge([](const fs::path& bundle) {
    fs::remove_all(bundle);
    return true;
  });
  // By now the running bundle has been moved aside, so this refusal has to bring it back first.
  // The snapshot comparison below shows that it did.
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotReplaced{})));
  EXPECT_EQ(reregister_.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, AFailedDownloadIsFetching) {
  fetcher_.failure = state::ServerRefused{502};
  // This judge would agree to anything, so a count of zero shows it was never asked and did not
  // merely say no.
  Judging judge([](const fs::path&) { return true; });
  auto result = install(judge);
  EXPECT_EQ(result, std::unexpected(install::Refusal(install::Fetching{state::ServerRefused{502}})));
  EXPECT_EQ(install::debug(result), "Fetching(ServerRefused(502))");
  EXPECT_EQ(judge.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, AnUnsafeArchiveNeverReachesTheJudge) {
  // Two different names at the top level: an update must unpack to a single bundle, so this is
  // refused before the judge can see either one.
  hosts_update_testing::make_zip(fetcher_.archive,
                                 {hosts_update_testing::unix_file("Tarnwick.app/x", "x", 0100644),
                                  hosts_update_testing::unix_file("Other.app/y", "y", 0100644)});
  Judging judge([](const fs::path&) { return true; });
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));
  // A lone file at the top is no bundle either.
  hosts_update_testing::make_zip(fetcher_.archive,
                                 {hosts_update_testing::unix_file("Tarnwick.app", "x", 0100755)});
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));
  // A download cut short does not read as a zip.
  offer_sealed();
  std::string whole = read_file(fetcher_.archive);
  // The end-of-directory record is at least 22 bytes long and comes last, so cutting 30 bytes
  // removes it. Without it a reader cannot find the list of entries.
  write_file(fetcher_.archive, whole.substr(0, whole.size() - 30));
  EXPECT_EQ(install(judge), std::unexpected(install::Refusal(install::NotOurPackage{})));
  EXPECT_EQ(judge.calls, 0);
  expect_untouched_and_clean();
}

TEST_F(UpdateInstall, OnlyAnApplicationBundleIsReplaced) {
  offer_sealed();
  Judging judge([](const fs::path&) { return true; });
  auto nowhere = std::unexpected(install::Refusal(install::NowhereToWrite{}));
  // The path of the running program, which lies inside a bundle but is not one itself. The paths
  // that follow cover a folder without the .app ending, a bundle that does not exist, one with
  // nothing in it, and a link to a real one.
  fs::path executable = bundle_ / "Contents/MacOS/Tarnwick";
  EXPECT_EQ(install::install(fetcher_, judge, reregister_, archive_address, executable), nowhere);
  EXPECT_EQ(install::install(fetcher_, judge, reregister_, archive_address, applications_), nowhere);
  EXPECT_EQ(install::install(fetcher_, judge, reregister_, archive_address, applications_ / "Missing.app"),
            nowhere);
  fs::create_directories(dir_ / "Empty.app");
  EXPECT_EQ(install::install(fetcher_, judge, reregister_, archive_address, dir_ / "Empty.app"), nowhere);
  fs::create_directory_symlink(bundle_, dir_ / "Linked.app");
  EXPECT_EQ(install::install(fetcher_, judge, reregister_, archive_address, dir_ / "Linked.app"), nowhere);
  // All five were turned down from the path alone, before anything was downloaded.
  EXPECT_EQ(fetcher_.calls, 0);
  EXPECT_EQ(judge.calls, 0);
  // Has to come before the successful install below, which changes the bundle.
  expect_untouched_and_clean();
  EXPECT_TRUE(fs::is_symlink(dir_ / "Linked.app"));

  // The same bundle named with a trailing separator is still itself.
  EXPECT_TRUE(install::install(fetcher_, judge, reregister_, archive_address, bundle_.string() + "/"));
  EXPECT_EQ(read_file(bundle_ / "Contents/MacOS/Tarnwick"), "new program");
}

TEST_F(UpdateInstall, AStagingFolderLeftFromBeforeIsMadeAfresh) {
  offer_sealed();
  fs::path staging = applications_ / install::Staging::name();
  fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  // A planted link under the staging name must not lead the download away.
  fs::create_directory_symlink(elsewhere, staging);
  Judging judge([&](const fs::path& bundle) { return sealed_by_us(bundle); });
  ASSERT_TRUE(install(judge));
  // The stale link was itself removed and its target left alone, so the download went to a real
  // folder made in its place.
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // symlink_status looks at the name itself, so a link left behind would count even if its target
  // were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
}

TEST_F(UpdateInstall, TheStagingFolderIsTheOwnersAlone) {
  offer_sealed();
  unsigned mode = 0;
  // The mode is read from inside the judge because the staging folder is gone once install()
  // returns. Answering no keeps the bundle out of it.
  Judging judge([&](const fs::path&) {
    struct stat info {};
    ::lstat((applications_ / install::Staging::name()).c_str(), &info);
    mode = info.st_mode & 0777;
    return false;
  });
  ASSERT_FALSE(install(judge));
  // The fixture's umask of 022 would give 0755 by default, so 0700 has to be asked for.
  EXPECT_EQ(mode, 0700u);
}

TEST(UpdateStaging, RemovesItsFolderUnlessKept) {
  TempDir dir;
  fs::path folder;
  {
    auto staging = install::Staging::make(dir.path());
    ASSERT_TRUE(staging);
    folder = staging->folder();
    // The process id in the name keeps two running copies of the program out of each other's
    // folder. It also means that a later process given the same id can meet an old folder.
    EXPECT_EQ(folder, dir / (".tarnwick-update-" + std::to_string(::getpid())));
    write_file(staging->archive(), "zip");
    fs::create_directories(staging->opened() / "X.app");
    auto moved = std::move(*staging);
    staging.reset();
    EXPECT_TRUE(fs::exists(folder)) << "the moved-from value removes nothing";
  }
  EXPECT_FALSE(fs::exists(folder));
  {
    auto staging = install::Staging::make(dir.path());
    ASSERT_TRUE(staging);
    fs::create_directories(staging->previous());
    // keep() turns the removal off for good, so that a previous bundle lying in the folder is not
    // deleted along with it.
    staging->keep();
  }
  EXPECT_TRUE(fs::exists(folder / "previous"));
  // Only the staging folder itself is made. A missing parent is a failure and is not created on
  // the way.
  EXPECT_FALSE(install::Staging::make(dir / "missing"));
}

// Runs the body in a child process whose view of `folder` is a read-only
// mount, so that even root cannot write there. The child's exit status is the
// body's answer.
bool in_read_only_folder(const fs::path& folder, const std::function<bool()>& body) {
  // The body runs in a copy of this process, so counters it changes and expectations that fail in
  // it do not reach the parent. It has to return everything that matters as its one bool. The
  // child ends with _exit, which skips destructors, so it does not delete the temporary folder the
  // parent still uses.
  pid_t child = ::fork();
  if (child == 0) {
    bool ready = true;
    if (::geteuid() == 0) {
      // Root ignores permission bits, so a read-only mount is needed. The child gets its own mount
      // namespace and makes it private so that nothing spreads back to the host. The folder is
      // then bound onto itself, because the read-only flag is set by remounting an existing mount.
      ready = ::unshare(CLONE_NEWNS) == 0 &&
              ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
              ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
              ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    } else {
      // An ordinary user is stopped by the mode alone. That changes the real folder, so the parent
      // sets 0755 again after waiting.
      ready = ::chmod(folder.c_str(), 0555) == 0;
    }
    ::_exit(!ready ? 2 : body() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(folder.c_str(), 0755);
  // Status 2 stands for a failed setup and is reported here. Otherwise it would look like a body
  // that answered false, and a test expecting false would pass without having tested anything.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the read-only folder could not be set up";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(UpdateInstall, AFolderThatCannotBeWrittenIsNowhereToWrite) {
  offer_sealed();
  // First shows that the folder can be written in the normal case, so the false below comes from
  // the read-only view.
  EXPECT_TRUE(install::can_be_replaced(bundle_));
  EXPECT_FALSE(in_read_only_folder(applications_, [&] { return install::can_be_replaced(bundle_); }));
  bool refused = in_read_only_folder(applications_, [&] {
    Judging judge([](const fs::path&) { return true; });
    // The fetcher's count is compared inside the child, since the parent's own fetcher is never
    // called and would read 0 whatever happened.
    return install(judge) == std::unexpected(install::Refusal(install::NowhereToWrite{})) &&
           fetcher_.calls == 0;
  });
  EXPECT_TRUE(refused);
  expect_untouched_and_clean();
}

TEST(UpdateProbe, NeedsAnExistingPathWithAParent) {
  TempDir dir;
  EXPECT_FALSE(install::can_be_replaced(dir / "missing.app"));
  // The root exists but has no parent folder in which a replacement could be put.
  EXPECT_FALSE(install::can_be_replaced("/"));
  fs::create_directories(dir / "X.app");
  EXPECT_TRUE(install::can_be_replaced(dir / "X.app"));
  // The probe creates a file under this name to learn whether it can write, and must take it away
  // again.
  EXPECT_FALSE(fs::exists(dir / ".tarnwick-can-i-write-here"));
}

TEST(UpdateRefusal, DebugForms) {
  EXPECT_EQ(install::debug(install::Refusal(install::NowhereToWrite{})), "NowhereToWrite");
  EXPECT_EQ(install::debug(install::Refusal(install::Fetching{state::NoNetwork{}})), "Fetching(NoNetwork)");
  EXPECT_EQ(install::debug(install::Refusal(install::NotOurPackage{})), "NotOurPackage");
  EXPECT_EQ(install::debug(install::Refusal(install::NotReplaced{})), "NotReplaced");
}

// A genuine seal is not enough: the bundle must hold the version that was
// offered, newer than the one that runs.
TEST_F(UpdateInstall, OnlyTheOfferedVersionNewerThanTheRunningOneIsTaken) {
  struct Case {
    const char* holds;
    const char* offered;
    // Given to the judge as a value and not read from disk. The fixture's bundle starts as 1.0.0,
    // yet 0.3.0 is taken in the last case because the judge is told that 0.2.0 runs.
    std::optional<std::string> running;
    bool taken;
  };
  const Case cases[] = {
      {"0.1.0", "0.3.0", "0.2.0", false},  // a roll-back under a newer name
      {"0.2.0", "0.3.0", "0.2.0", false},  // the running version again
      {"0.4.0", "0.3.0", "0.2.0", false},  // another release than the one named
      {"0.3.0", "0.3.0", std::nullopt, false},  // nothing to be newer than
      {"0.3.0", "0.3.0", "0.2.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holds);
    TempDir made;
    const fs::path offered = made / "Tarnwick.app";
    hosts_update_testing::make_bundle(offered, c.holds, "a program");
    signer_.seal(offered);
    hosts_update_testing::zip_folder(offered, fetcher_.archive);
    Judging seal([&](const fs::path& bundle) { return sealed_by_us(bundle); });
    std::vector<std::string> told;
    // Puts the version rule on top of the seal check. The count of one below holds for every case,
    // so a bundle with the wrong version has still had its seal checked, and one line is told
    // whether it is taken or not.
    install::TheOfferOnly judge(seal, c.offered, c.running,
                                [&](std::string_view line) { told.emplace_back(line); });
    // Taken afresh for each case, so a comparison does not depend on what the cases before it did.
    const Snapshot running = snapshot(bundle_);
    const Snapshot arriving = snapshot(offered);
    const auto result = install(judge);
    EXPECT_EQ(seal.calls, 1);
    ASSERT_EQ(told.size(), 1u);
    // The line has to quote the version found in the bundle, so that a refusal can be traced to
    // what actually arrived.
    EXPECT_NE(told[0].find(std::string("\"") + c.holds + "\""), std::string::npos) << told[0];
    if (c.taken) {
      EXPECT_TRUE(result) << install::debug(result);
      EXPECT_EQ(snapshot(bundle_), arriving);
    } else {
      EXPECT_EQ(install::debug(result), "NotOurPackage");
      EXPECT_EQ(snapshot(bundle_), running) << "every file of the bundle as it was";
      EXPECT_EQ(everything_beside(), std::vector<std::string>{"Tarnwick.app"});
    }
  }
}

TEST(TheOffer, IsExactlyTheOfferedTextAndNewer) {
  using hosts_update::install::is_the_offer;
  // The arguments are the version the bundle holds, the one offered and the one running. The first
  // two must be the same text and must read as a version above the third: 1.2.10 is above 1.2.9,
  // but below 1.10.0 because the minor piece 2 is less than 10.
  EXPECT_TRUE(is_the_offer("1.2.10", "1.2.10", "1.2.9"));
  EXPECT_FALSE(is_the_offer("1.2.10", "1.2.10", "1.2.10"));
  EXPECT_FALSE(is_the_offer("1.2.10", "1.2.10", "1.10.0"));
  EXPECT_FALSE(is_the_offer(std::nullopt, "1.2.10", "1.2.9"));
  EXPECT_FALSE(is_the_offer("1.2", "1.2", "1.1.0")) << "not a version";
  // As numbers these two are equal, but the offer is matched by its spelling, which is stricter
  // than comparing versions.
  EXPECT_FALSE(is_the_offer("01.2.10", "1.2.10", "1.2.9")) << "another text";
}

}  // namespace
