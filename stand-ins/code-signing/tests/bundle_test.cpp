/*
 * Runs opening, verification, requirement checks and sealing against real bundle folders laid out
 * in a temporary directory. The fixture builds and seals a bundle, a test then alters it or swaps
 * the anchor, and the returned status code is compared with the expected one. Order matters
 * throughout: a change has to come after sealing to count as tampering, and a watch has to start
 * after the test's own writes. Later tests move from judging bundles to refusing to seal them, and
 * to finding a bundle from the path of its executable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <functional>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "code_signing/signing_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace status = code_signing::status;
using namespace signing_fixture;

// Shared by most tests below. It has three programs, of which the intact-bundle test expects two
// as clients of the seal.
const BundleSpec app{"com.example.Tarnwick",
                     "0.1.0",
                     {{"Tarnwick", "com.example.Tarnwick"},
                      {"tarnwick-cli", "com.example.Tarnwick.cli"},
                      {"TarnwickHelper", ""}}};

// Folds opening and verifying into one status, with an opening failure returned first. The
// anchored flag is dropped, so ok means only that the seal and contents hold; a test that cares
// who certified the signer has to look at the verified result itself.
std::int32_t verdict(const fs::path& bundle, const code_signing::PublicKey& anchor) {
  auto fd = code_signing::open_bundle(bundle);
  if (!fd) return fd.error();
  auto verified = code_signing::verify_bundle(fd->get(), anchor);
  return verified ? status::ok : verified.error();
}

TEST(VerifyBundle, AnIntactBundleVerifiesWithWhatItsSealSays) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", app, signer);
  auto fd = code_signing::open_bundle(bundle);
  ASSERT_TRUE(fd);
  const auto verified = code_signing::verify_bundle(fd->get(), signer.anchor_public);
  ASSERT_TRUE(verified) << verified.error();
  EXPECT_TRUE(verified->anchored);
  EXPECT_EQ(verified->short_version, "0.1.0");
  EXPECT_EQ(verified->seal.clients.size(), 2u);
  // Sealing again over an intact bundle changes nothing that matters.
  seal(bundle, signer, app);
  EXPECT_EQ(verdict(bundle, signer.anchor_public), status::ok);
  // Folders with fewer bits than sealed, as a umask of 077 makes them.
  ::chmod((bundle / "Contents").c_str(), 0700);
  ::chmod((bundle / "Contents/MacOS").c_str(), 0750);
  // Losing permission bits on a folder is tolerated, gaining them is not: the next test sets the
  // same MacOS folder to 0777 and expects contents_altered.
  EXPECT_EQ(verdict(bundle, signer.anchor_public), status::ok);
  // Under another anchor the seal still holds, but is not anchored.
  fd = code_signing::open_bundle(bundle);
  // A foreign anchor is not an error here. Calling value() demands that verification succeeded,
  // and only the flag in the result tells the difference.
  EXPECT_FALSE(code_signing::verify_bundle(fd->get(), Signer::make().anchor_public).value().anchored);
}

// Each row makes one change to a freshly sealed bundle and names the exact status it must cause.
// Ordinary differences in names, octets, modes or kinds give contents_altered, while links and
// pipes give forbidden_file whatever they lead to. Damage to the seal itself is told apart as
// missing, unreadable or wrongly signed.
TEST(VerifyBundle, RefusesEveryChangeAfterSealing) {
  struct Case {
    const char* what;
    // Receives the root of the bundle, the folder that holds Contents.
    std::function<void(const fs::path&)> change;
    std::int32_t status;
  };
  const std::vector<Case> cases = {
      {"an extra file",
       [](const fs::path& b) { hosts_testing::write_file(b / "Contents/Resources/extra", ""); },
       status::contents_altered},
      {"an extra empty folder", [](const fs::path& b) { fs::create_directory(b / "Contents/Plugins"); },
       status::contents_altered},
      {"an extra file at the top", [](const fs::path& b) { hosts_testing::write_file(b / "README", "x"); },
       status::contents_altered},
      {"a missing file", [](const fs::path& b) { fs::remove(b / "Contents/Resources/notes.txt"); },
       status::contents_altered},
      {"a missing program", [](const fs::path& b) { fs::remove(b / "Contents/MacOS/TarnwickHelper"); },
       status::contents_altered},
      {"one octet of a program", [](const fs::path& b) { flip_octet(b / "Contents/MacOS/tarnwick-cli", 3); },
       status::contents_altered},
      {"one octet of Info.plist", [](const fs::path& b) { flip_octet(b / "Contents/Info.plist", -12); },
       status::contents_altered},
      {"a longer file",
       [](const fs::path& b) {
         hosts_testing::write_file(b / "Contents/Resources/notes.txt", "resources are sealed too\n\n");
       },
       status::contents_altered},
      {"a file's mode",
       [](const fs::path& b) { ::chmod((b / "Contents/Resources/notes.txt").c_str(), 0666); },
       status::contents_altered},
      {"a set-id bit", [](const fs::path& b) { ::chmod((b / "Contents/MacOS/tarnwick-cli").c_str(), 04755); },
       status::contents_altered},
      {"a folder's mode", [](const fs::path& b) { ::chmod((b / "Contents/MacOS").c_str(), 0777); },
       status::contents_altered},
      {"a file replaced by a folder",
       [](const fs::path& b) {
         // The file has to go first, as a folder cannot be created over it. The name stays in the
         // listing, so only the change of kind can give the bundle away.
         fs::remove(b / "Contents/Resources/notes.txt");
         fs::create_directory(b / "Contents/Resources/notes.txt");
       },
       status::contents_altered},
      {"a symbolic link added",
       [](const fs::path& b) { fs::create_symlink("../Info.plist", b / "Contents/Resources/link"); },
       status::forbidden_file},
      {"a file replaced by a link to itself",
       [](const fs::path& b) {
         // The original moves out beside the bundle and the link leads to it, so reading through
         // the link would yield the sealed octets. The refusal must therefore come from the link
         // itself and not from a content mismatch.
         const fs::path notes = b / "Contents/Resources/notes.txt";
         fs::rename(notes, b.parent_path() / "notes.txt");
         fs::create_symlink(b.parent_path() / "notes.txt", notes);
       },
       status::forbidden_file},
      {"a folder replaced by a link",
       [](const fs::path& b) {
         // The same idea for a whole folder: everything below it is still reachable and unchanged
         // through the link.
         fs::rename(b / "Contents/Resources", b.parent_path() / "Resources");
         fs::create_directory_symlink(b.parent_path() / "Resources", b / "Contents/Resources");
       },
       status::forbidden_file},
      {"a named pipe", [](const fs::path& b) { ::mkfifo((b / "Contents/Resources/pipe").c_str(), 0644); },
       status::forbidden_file},
      {"no seal", [](const fs::path& b) { fs::remove(b / "Contents/Seal"); }, status::not_sealed},
      {"the seal as a link",
       [](const fs::path& b) {
         // Followed, this link would give a perfectly good seal, yet the result is the same as for
         // no seal at all.
         fs::rename(b / "Contents/Seal", b.parent_path() / "Seal");
         fs::create_symlink(b.parent_path() / "Seal", b / "Contents/Seal");
       },
       status::not_sealed},
      {"one octet of the seal's signature", [](const fs::path& b) { flip_octet(b / "Contents/Seal", -3); },
       status::seal_signature_invalid},
      {"the seal's layout", [](const fs::path& b) { flip_octet(b / "Contents/Seal", 0); },
       status::seal_unreadable},
  };
  // One signer serves every row, while the directory and bundle are made anew in each round so
  // that no change carries over into the next case.
  const Signer signer = Signer::make();
  for (const Case& c : cases) {
    hosts_testing::TempDir dir;
    const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", app, signer);
    // Shows that the bundle was good just before the change, so the status checked afterwards can
    // be put down to that change alone.
    ASSERT_EQ(verdict(bundle, signer.anchor_public), status::ok) << c.what;
    c.change(bundle);
    EXPECT_EQ(verdict(bundle, signer.anchor_public), c.status) << c.what;
  }
}

// A requirement put to a bundle is judged by the identity of its main program, not by the name the
// bundle carries. The same requirement is used for four bundles that differ in program, signer or
// existence.
TEST(CheckStaticCode, ABundleIsItsMainProgram) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  const auto requirement = code_signing::read_requirement(
      "identifier \"com.example.Tarnwick\" and anchor apple generic and certificate leaf[subject.OU] = "
      "\"K9QW2RTB4M\" and info [CFBundleShortVersionString] >= \"0.1\"");
  ASSERT_TRUE(requirement);
  // Like verdict, but also judges the requirement. It dereferences the parsed requirement, which
  // is why the assertion above has to stop the test if parsing failed.
  const auto check = [&](const fs::path& bundle, const code_signing::PublicKey& anchor) {
    auto fd = code_signing::open_bundle(bundle);
    return fd ? code_signing::check_static_code(fd->get(), *requirement, anchor) : fd.error();
  };
  // Version 0.1.0 satisfies the floor of 0.1, and the other three clauses match as well.
  EXPECT_EQ(check(make_sealed(dir.path(), "A.app", app, signer), signer.anchor_public), status::ok);
  // Only the tool inside, though the bundle carries the application's name.
  const BundleSpec tool_only{"com.example.Tarnwick", "0.1", {{"tarnwick-cli", "com.example.Tarnwick.cli"}}};
  // The signer is the right one and version 0.1 equals the floor, which leaves the identifier
  // clause as the one that fails.
  EXPECT_EQ(check(make_sealed(dir.path(), "B.app", tool_only, signer), signer.anchor_public),
            status::requirement_not_met);
  // Certified by another anchor.
  EXPECT_EQ(check(make_sealed(dir.path(), "C.app", app, Signer::make()), signer.anchor_public),
            status::requirement_not_met);
  // The status comes from open_bundle, before any requirement is looked at.
  EXPECT_EQ(check(dir.path() / "missing.app", signer.anchor_public), status::no_such_bundle);
}

// Opens and reads of a file, seen by the kernel.
class Watch {
 public:
  // The queue starts filling once the watch is added, so anything done to the file earlier goes
  // unseen. Without IN_NONBLOCK, touched() would hang whenever nothing had happened.
  explicit Watch(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // An open counts even if no octet is read after it. Looking up size or mode with stat raises
    // neither event, so a check may still list the file.
    if (fd_ < 0 || ::inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS) < 0)
      throw std::runtime_error("inotify");
  }
  ~Watch() { ::close(fd_); }
  // True if at least one event is queued; an empty queue makes read return -1. Reading also drains
  // the queue, so a second call reports only what happened since the first.
  bool touched() const {
    char events[4096];
    return ::read(fd_, events, sizeof events) > 0;
  }

 private:
  // Owned inotify descriptor, closed by the destructor.
  int fd_;
};

TEST(VerifyBundle, ARefusalReadsNoContentItNeedNot) {
  // A huge sparse file put in after sealing, which a full hash would spend
  // minutes on. The chain is judged before the listing, and the listing
  // before any content.
  const Signer signer = Signer::make();
  const auto requirement = code_signing::read_requirement("anchor apple generic");
  struct Case {
    const char* what;
    Signer sealer;
    std::int32_t status;
  };
  // Both bundles get the same extra file, so the first has two faults and the second only one. The
  // first must report the uncertified key, which shows that the chain is judged ahead of the
  // listing.
  const Case cases[] = {
      {"sealed by a key the anchor never certified", Signer::make(), status::requirement_not_met},
      {"ours", signer, status::contents_altered},
  };
  for (const Case& c : cases) {
    hosts_testing::TempDir dir;
    const fs::path bundle = make_sealed(dir.path(), "Tarnwick.app", app, c.sealer);
    const fs::path big = bundle / "Contents/Resources/big";
    // Created empty and then stretched to 32 GiB, which takes up almost no disk space. The ull
    // suffix matters, as 32 << 30 does not fit in an int.
    hosts_testing::write_file(big, "");
    fs::resize_file(big, 32ull << 30);
    // Set up only now, because creating the file opens it and would count as a touch.
    Watch watch(big);
    auto fd = code_signing::open_bundle(bundle);
    ASSERT_TRUE(fd);
    EXPECT_EQ(code_signing::check_static_code(fd->get(), *requirement, signer.anchor_public), c.status)
        << c.what;
    EXPECT_FALSE(watch.touched()) << c.what << ": the big file was read";
  }
}

// Faults are put in one at a time and undone before the next. The successful sealing at the end
// shows that each refusal came from its own fault and that none of them left the bundle unusable.
TEST(SealBundle, RefusesWhatCannotBeSealedSafely) {
  hosts_testing::TempDir dir;
  const Signer signer = Signer::make();
  const fs::path bundle = lay_out(dir.path(), "Tarnwick.app", app, {});
  code_signing::SealRequest request{"com.example.Tarnwick", {}, signer.team_key, signer.certificate};

  // A client has to name a file that exists in the bundle; the next request shows that a folder
  // will not do either.
  request.clients = {{"com.example.Tarnwick", "Contents/MacOS/Missing"}};
  EXPECT_FALSE(code_signing::seal_bundle(bundle, request));
  request.clients = {{"com.example.Tarnwick", "Contents/MacOS"}};
  EXPECT_FALSE(code_signing::seal_bundle(bundle, request));
  request.clients.clear();

  // The new key does not belong to the certificate in the request, so a seal made with it could
  // not be verified by the key the certificate names.
  code_signing::SealRequest mismatched = request;
  mismatched.team_key = code_signing::generate_private_key().value();
  EXPECT_FALSE(code_signing::seal_bundle(bundle, mismatched));

  fs::create_symlink("Info.plist", bundle / "Contents/link");
  EXPECT_FALSE(code_signing::seal_bundle(bundle, request));
  fs::remove(bundle / "Contents/link");
  // The seal is a text of lines, where a line end inside a name would split its entry in two.
  hosts_testing::write_file(bundle / "Contents/line\nbreak", "");
  EXPECT_FALSE(code_signing::seal_bundle(bundle, request));
  fs::remove(bundle / "Contents/line\nbreak");
  EXPECT_TRUE(code_signing::seal_bundle(bundle, request));
  EXPECT_TRUE(fs::exists(bundle / "Contents/Seal"));
}

// The accepted path is absolute, has the program directly in Contents/MacOS, and has a folder
// ending in .app above that. The refusals drop one of these at a time, and the last path has none
// but the leading slash.
TEST(BundleOfExecutable, FollowsTheContentsMacOSRule) {
  EXPECT_EQ(code_signing::bundle_of_executable("/opt/T.app/Contents/MacOS/t"), fs::path("/opt/T.app"));
  EXPECT_FALSE(code_signing::bundle_of_executable("T.app/Contents/MacOS/t"));
  EXPECT_FALSE(code_signing::bundle_of_executable("/opt/T.app/Contents/t"));
  EXPECT_FALSE(code_signing::bundle_of_executable("/opt/T/Contents/MacOS/t"));
  EXPECT_FALSE(code_signing::bundle_of_executable("/usr/bin/t"));
}

}  // namespace
