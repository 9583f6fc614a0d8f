// The strict check of a bundle on disk, as the updater uses it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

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

// The version equals the minimum in the client requirement, so the bundle that passes also shows
// that the bound includes 0.1 itself.
const BundleSpec product{"com.example.Tarnwick",
                         "0.1",
                         {{"Tarnwick", "com.example.Tarnwick"},
                          {"tarnwick-cli", "com.example.Tarnwick.cli"},
                          {"TarnwickHelper", ""}}};

// The anchor is the given signer's own, so a bundle sealed by that signer can pass and one sealed
// by another cannot. The requirement is the application's unless a test gives its own.
SignatureVerdict checked(const Signer& signer, const fs::path& bundle,
                         const std::string& requirement = ClientRequirement::make().text) {
  return check_package_with_anchor(signer.anchor_public, bundle, requirement);
}

// The refusals below rest on this one: since the untouched bundle passes, a refusal there can be
// put down to what the case changed.
TEST(CheckPackage, TheGenuinePackageIsSatisfied) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  EXPECT_EQ(checked(signer, make_sealed(dir.path(), "Tarnwick.app", product, signer)),
            SignatureVerdict(Satisfied{}));
}

TEST(CheckPackage, RefusesEveryChangeToTheFiles) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    // The statuses keep three causes apart: contents that differ from the seal, a kind of file
    // that is not allowed, and no seal to compare with.
    SignatureVerdict verdict;
  };
  const Case cases[] = {
      {"an extra file", [](const fs::path& b) { hosts_testing::write_file(b / "Contents/MacOS/extra", "x"); },
       NotOurProgram{status::contents_altered}},
      {"a missing file", [](const fs::path& b) { fs::remove(b / "Contents/Resources/notes.txt"); },
       NotOurProgram{status::contents_altered}},
      {"an altered file", [](const fs::path& b) { flip_octet(b / "Contents/MacOS/Tarnwick", 5); },
       NotOurProgram{status::contents_altered}},
      {"a changed mode", [](const fs::path& b) { ::chmod((b / "Contents/MacOS/Tarnwick").c_str(), 0775); },
       NotOurProgram{status::contents_altered}},
      {"a symbolic link",
       [](const fs::path& b) { fs::create_symlink("/etc/hosts", b / "Contents/Resources/hosts"); },
       NotOurProgram{status::forbidden_file}},
      {"no seal", [](const fs::path& b) { fs::remove(b / "Contents/Seal"); },
       NotOurProgram{status::not_sealed}},
  };
  const Signer signer = Signer::make();
  for (const Case& c : cases) {
    // Each case needs a fresh bundle, as its change stays on disk and would otherwise still be
    // there for the next case.
    hosts_testing::TempDir dir;
    const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", product, signer);
    // The change must come after sealing; made earlier, it would be part of what the seal covers.
    c.change(bundle);
    // The second check, in the message, runs only when the comparison fails.
    EXPECT_EQ(checked(signer, bundle), c.verdict) << c.what << ": " << debug(checked(signer, bundle));
  }
}

TEST(CheckPackage, RefusesAnotherIdentity) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  BundleSpec other_identifier{"com.example.Other", "0.1", {{"Tarnwick", "com.example.Other"}}};
  BundleSpec older = product;
  // Below 0.1 by its second number, 0 against 1; the 9 after it does not count.
  older.version = "0.0.9";
  BundleSpec unversioned = product;
  unversioned.version = "";
  // The bundle's own identifier and version are right here, but its one program carries the tool's
  // identifier, which does not meet the application's requirement.
  BundleSpec tool_only{"com.example.Tarnwick", "0.1", {{"tarnwick-cli", "com.example.Tarnwick.cli"}}};
  struct Case {
    const char* what;
    // Seals the bundle; the check below keeps to the outer signer's anchor.
    Signer signer;
    BundleSpec spec;
  };
  // These bundles are sealed and then left alone, so the refusal is about identity. A foreign
  // anchor gives the same status as a wrong team, not that of altered contents.
  const Case cases[] = {
      {"the wrong team", signer.with_team("ZZZZZZZZZZ"), product},
      {"the wrong anchor", Signer::make(), product},
      {"the wrong identifier", signer, other_identifier},
      {"a version below 0.1", signer, older},
      {"no version", signer, unversioned},
      {"only the tool", signer, tool_only},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Built step by step: g++ 12 at -O3 warns wrongly about the concatenation.
    std::string name = "T";
    // The six bundles share one directory, so the counter gives each its own name, T0.app to
    // T5.app.
    name += std::to_string(n++);
    name += ".app";
    const fs::path bundle = make_sealed(dir.path(), name, c.spec, c.signer);
    EXPECT_EQ(checked(signer, bundle), SignatureVerdict(NotOurProgram{status::requirement_not_met}))
        << c.what;
  }
}

TEST(CheckPackage, NoBundleThereIsNoSuchCode) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", product, signer);
  EXPECT_EQ(checked(signer, ""), SignatureVerdict(NoSuchCode{0}));
  EXPECT_EQ(checked(signer, dir / "missing.app"), SignatureVerdict(NoSuchCode{status::no_such_bundle}));
  // A path that exists but is a plain file is answered like a missing one.
  EXPECT_EQ(checked(signer, bundle / "Contents/Info.plist"),
            SignatureVerdict(NoSuchCode{status::no_such_bundle}));
  // The bundle is taken where it is, never through a link.
  fs::create_directory_symlink(bundle, dir / "Link.app");
  // The link's target is the genuine bundle, so the refusal comes from the link alone.
  EXPECT_EQ(checked(signer, dir / "Link.app"), SignatureVerdict(NoSuchCode{status::no_such_bundle}));
}

TEST(CheckPackage, AnUnreadableRequirementIsSaidSo) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", product, signer);
  // The bundle is genuine, so the verdict comes from the requirement's text. The last one has the
  // right shape, but its bound is not a version number.
  for (const char* requirement : {"", "identifier com.example.Tarnwick", "anchor apple generic and",
                                  "info [CFBundleShortVersionString] >= \"zero\""}) {
    EXPECT_EQ(checked(signer, bundle, requirement),
              SignatureVerdict(RequirementUnreadable{status::requirement_unreadable}))
        << requirement;
  }
}

}  // namespace
