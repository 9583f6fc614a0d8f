// The caller check against real processes run from bundles made and sealed
// here, with an anchor of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "code_signing/status.hpp"
#include "hosts_identity_macos/anchored.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "code_signing/signing_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace status = code_signing::status;
using namespace hosts_identity_macos::signature;
using hosts_identity_macos::identity::ClientRequirement;
using namespace signing_fixture;

const fs::path client_program = TEST_CLIENT_PROGRAM;

const BundleSpec product{"com.example.Tarnwick",
                         "0.1.0",
                         {{"Tarnwick", "com.example.Tarnwick"},
                          {"tarnwick-cli", "com.example.Tarnwick.cli"},
                          {"TarnwickHelper", ""}}};

class CallerCheck : public ::testing::Test {
 protected:
  SignatureVerdict as_application(const Running& running) const {
    return check_with_anchor(signer.anchor_public, running.token(), ClientRequirement::make().text);
  }
  SignatureVerdict as_caller(const Running& running) const {
    return check_caller_with_anchor(signer.anchor_public, running.token());
  }
  fs::path sealed(const std::string& name, const BundleSpec& spec = product) const {
    return make_sealed(dir.path(), name, spec, signer, client_program);
  }

  hosts_testing::TempDir dir;
  Signer signer = Signer::make();
};

TEST_F(CallerCheck, TheGenuineApplicationIsAdmitted) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running app(bundle / "Contents/MacOS/Tarnwick");
  EXPECT_EQ(as_application(app), SignatureVerdict(Satisfied{}));
  EXPECT_EQ(as_caller(app), SignatureVerdict(Satisfied{}));
}

TEST_F(CallerCheck, TheToolIsAdmittedOnlyUnderItsOwnRequirement) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running tool(bundle / "Contents/MacOS/tarnwick-cli");
  EXPECT_EQ(as_application(tool), SignatureVerdict(NotOurProgram{status::requirement_not_met}));
  EXPECT_EQ(check_with_anchor(signer.anchor_public, tool.token(), ClientRequirement::of_tool().text),
            SignatureVerdict(Satisfied{}));
  EXPECT_EQ(as_caller(tool), SignatureVerdict(Satisfied{}));
}

TEST_F(CallerCheck, ASealedProgramThatIsNoClientIsRefused) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running helper(bundle / "Contents/MacOS/TarnwickHelper");
  EXPECT_EQ(as_caller(helper), SignatureVerdict(NotOurProgram{status::not_a_client}));
}

TEST_F(CallerCheck, AProgramThatIsNotOursIsRefused) {
  Running sleeper("/bin/sleep", {"60"});
  EXPECT_EQ(as_caller(sleeper), SignatureVerdict(NotOurProgram{status::not_in_a_bundle}));
  // The very same program file, run from where it was built.
  Running unbundled(client_program);
  EXPECT_EQ(as_caller(unbundled), SignatureVerdict(NotOurProgram{status::not_in_a_bundle}));
}

TEST_F(CallerCheck, OursCopiedOutOfItsBundleIsRefused) {
  const fs::path bundle = sealed("Tarnwick.app");
  fs::create_directories(dir / "elsewhere");
  fs::copy_file(bundle / "Contents/MacOS/Tarnwick", dir / "elsewhere/Tarnwick");
  Running loose(dir / "elsewhere/Tarnwick");
  EXPECT_EQ(as_caller(loose), SignatureVerdict(NotOurProgram{status::not_in_a_bundle}));

  // Into a bundle-shaped folder of its own, without a seal.
  fs::create_directories(dir / "Copy.app/Contents/MacOS");
  fs::copy_file(bundle / "Contents/MacOS/Tarnwick", dir / "Copy.app/Contents/MacOS/Tarnwick");
  Running copied(dir / "Copy.app/Contents/MacOS/Tarnwick");
  EXPECT_EQ(as_caller(copied), SignatureVerdict(NotOurProgram{status::not_sealed}));

  // Beside the seal's files, taken whole: still the same sealed code.
  fs::copy(bundle, dir / "Whole.app", fs::copy_options::recursive);
  Running whole(dir / "Whole.app/Contents/MacOS/Tarnwick");
  EXPECT_EQ(as_caller(whole), SignatureVerdict(Satisfied{}));
}

TEST_F(CallerCheck, AnExecutableAlteredByOneOctetIsRefused) {
  const fs::path bundle = sealed("Tarnwick.app");
  flip_octet(bundle / "Contents/MacOS/Tarnwick", -1);
  Running altered(bundle / "Contents/MacOS/Tarnwick");
  EXPECT_EQ(as_caller(altered), SignatureVerdict(NotOurProgram{status::contents_altered}));
}

TEST_F(CallerCheck, WhatRunsCountsNotWhatThePathHoldsNow) {
  // An altered program starts, then the genuine file is put back under its
  // name: the bundle verifies, but the running image is not the sealed one.
  const fs::path bundle = sealed("Tarnwick.app");
  const fs::path program = bundle / "Contents/MacOS/Tarnwick";
  fs::copy_file(program, dir / "genuine");
  flip_octet(program, -1);
  Running altered(program);
  fs::rename(dir / "genuine", program);
  EXPECT_EQ(as_caller(altered), SignatureVerdict(NotOurProgram{status::not_a_client}));
}

TEST_F(CallerCheck, ABundleAlteredByOneOctetRefusesItsPrograms) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running app(bundle / "Contents/MacOS/Tarnwick");
  ASSERT_EQ(as_caller(app), SignatureVerdict(Satisfied{}));
  flip_octet(bundle / "Contents/Resources/notes.txt", 0);
  EXPECT_EQ(as_caller(app), SignatureVerdict(NotOurProgram{status::contents_altered}));
}

TEST_F(CallerCheck, CodeMappedFromAFileOthersCanWriteIsRefused) {
  // A library anyone may rewrite, preloaded into the genuine program.
  const fs::path bundle = sealed("Tarnwick.app");
  const fs::path library = dir / "libwritable.so";
  fs::copy_file("/usr/lib/x86_64-linux-gnu/libdl.so.2", library);
  fs::permissions(library, fs::perms(0666));
  std::optional<Running> injected;
  {
    const hosts_testing::ScopedEnv preload("LD_PRELOAD", library.string());
    // A sanitized build's program would end at once, its runtime no longer
    // the first library loaded; told to go on, it runs as the genuine one does.
    const char* options = std::getenv("ASAN_OPTIONS");
    const hosts_testing::ScopedEnv go_on(
        "ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":verify_asan_link_order=0");
    injected.emplace(bundle / "Contents/MacOS/Tarnwick");
  }
  // The loader maps it once the program has started.
  const fs::path maps = fs::path("/proc") / std::to_string(injected->pid()) / "maps";
  const auto mapped_yet = [&](const std::string& mapped) {
    return mapped.find(library.string()) != std::string::npos;
  };
  for (std::string mapped = hosts_testing::read_file(maps); !mapped_yet(mapped);
       mapped = hosts_testing::read_file(maps)) {
    ASSERT_FALSE(mapped.empty()) << "the program ended before the loader mapped the library";
    std::this_thread::yield();
  }
  EXPECT_EQ(as_caller(*injected), SignatureVerdict(NotOurProgram{status::foreign_code}));
  // The same program without it.
  Running app(bundle / "Contents/MacOS/Tarnwick");
  EXPECT_EQ(as_caller(app), SignatureVerdict(Satisfied{}));
}

TEST_F(CallerCheck, AnotherTeamOrAnchorOrAnOlderVersionIsRefused) {
  struct Case {
    const char* what;
    Signer signer;
    BundleSpec spec;
  };
  BundleSpec older = product;
  older.version = "0.0.9";
  const Case cases[] = {
      {"another team under our anchor", signer.with_team("ZZZZZZZZZZ"), product},
      {"our team's name under another anchor", Signer::make("K9QW2RTB4M"), product},
      {"a version below 0.1", signer, older},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path bundle =
        make_sealed(dir.path(), "T" + std::to_string(n++) + ".app", c.spec, c.signer, client_program);
    Running app(bundle / "Contents/MacOS/Tarnwick");
    Running tool(bundle / "Contents/MacOS/tarnwick-cli");
    EXPECT_EQ(as_caller(app), SignatureVerdict(NotOurProgram{status::requirement_not_met})) << c.what;
    EXPECT_EQ(as_caller(tool), SignatureVerdict(NotOurProgram{status::requirement_not_met})) << c.what;
  }
}

TEST_F(CallerCheck, AProcessThatIsGoneOrNotPinnedIsNoSuchCode) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running app(bundle / "Contents/MacOS/Tarnwick");
  Running ended(bundle / "Contents/MacOS/Tarnwick");
  ended.stop();
  EXPECT_EQ(as_caller(ended), SignatureVerdict(NoSuchCode{status::no_such_process}));

  // A genuine client's id with the pidfd of another process: as when the id
  // of a process that ended was given to ours.
  AuditToken recycled = ended.token();
  recycled.pid = app.pid();
  EXPECT_EQ(check_caller_with_anchor(signer.anchor_public, recycled),
            SignatureVerdict(NoSuchCode{status::no_such_process}));
  AuditToken unpinned = app.token();
  unpinned.pidfd = -1;
  EXPECT_EQ(check_caller_with_anchor(signer.anchor_public, unpinned),
            SignatureVerdict(NoSuchCode{status::no_such_process}));
}

TEST_F(CallerCheck, AnUnreadableRequirementIsSaidSo) {
  const fs::path bundle = sealed("Tarnwick.app");
  Running app(bundle / "Contents/MacOS/Tarnwick");
  EXPECT_EQ(
      check_with_anchor(signer.anchor_public, app.token(), "identifier \"com.example.Tarnwick\" or true"),
      SignatureVerdict(RequirementUnreadable{status::requirement_unreadable}));
}

TEST(BuiltInAnchor, IsTheBuildsAnchor) {
  hosts_testing::TempDir dir;
  Signer build;
  build.team_key = code_signing::read_private_key(BUILD_TEAM_KEY).value();
  build.certificate =
      code_signing::read_certificate(hosts_testing::read_file(BUILD_TEAM_CERTIFICATE)).value();
  const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", product, build, client_program);
  Running app(bundle / "Contents/MacOS/Tarnwick");
  Running tool(bundle / "Contents/MacOS/tarnwick-cli");
  EXPECT_EQ(check_caller(app.token()), SignatureVerdict(Satisfied{}));
  EXPECT_EQ(check_caller(tool.token()), SignatureVerdict(Satisfied{}));
  EXPECT_EQ(check(tool.token(), ClientRequirement::make().text),
            SignatureVerdict(NotOurProgram{status::requirement_not_met}));
  EXPECT_EQ(check_package(bundle, ClientRequirement::make().text), SignatureVerdict(Satisfied{}));
}

TEST(BuiltInAnchor, IsNotTheTestsAnchor) {
  // The public checks trust only the anchor built in; a bundle sealed under
  // an anchor made here is not ours to them.
  hosts_testing::TempDir dir;
  const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", product, Signer::make(), client_program);
  Running app(bundle / "Contents/MacOS/Tarnwick");
  EXPECT_EQ(check_caller(app.token()), SignatureVerdict(NotOurProgram{status::requirement_not_met}));
  EXPECT_EQ(check_package(bundle, ClientRequirement::make().text),
            SignatureVerdict(NotOurProgram{status::requirement_not_met}));
}

}  // namespace
