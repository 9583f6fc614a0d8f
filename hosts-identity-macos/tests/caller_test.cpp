// The caller check against real processes run from bundles made and sealed
// here, with an anchor of the test's own.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Where the first executable mapping of the process's own program file starts.
std::optional<off_t> code_of_own_program(pid_t pid, const fs::path& program) {
  std::istringstream maps(hosts_testing::read_file(fs::path("/proc") / std::to_string(pid) / "maps"));
  const std::string name = fs::canonical(program).string();
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string addresses, permissions;
    fields >> addresses >> permissions;
    if (permissions.size() >= 3 && permissions[2] == 'x' && line.ends_with(" " + name))
      return static_cast<off_t>(std::stoull(addresses.substr(0, addresses.find('-')), nullptr, 16));
  }
  return std::nullopt;
}

TEST_F(CallerCheck, CodeRewrittenInMemoryIsForeignCode) {
  // The genuine program's file, mapped as it should be, but one page of its
  // code rewritten in memory (with the very octet it held): that page is now
  // the process's own copy, and whatever it holds came from elsewhere.
  const fs::path bundle = sealed("Tarnwick.app");
  const fs::path program = bundle / "Contents/MacOS/Tarnwick";
  Running app(program);
  ASSERT_EQ(as_caller(app), SignatureVerdict(Satisfied{}));
  const auto at = code_of_own_program(app.pid(), program);
  ASSERT_TRUE(at.has_value());
  const std::string mem = "/proc/" + std::to_string(app.pid()) + "/mem";
  const int memory = ::open(mem.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(memory, 0) << std::strerror(errno);
  char octet = 0;
  ASSERT_EQ(::pread(memory, &octet, 1, *at), 1) << std::strerror(errno);
  ASSERT_EQ(::pwrite(memory, &octet, 1, *at), 1) << std::strerror(errno);
  ::close(memory);
  EXPECT_EQ(as_caller(app), SignatureVerdict(NotOurProgram{status::foreign_code}));
  // Another run of the same program holds no such page.
  Running again(program);
  EXPECT_EQ(as_caller(again), SignatureVerdict(Satisfied{}));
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

// The checks of one connection's messages, with what the connection keeps
// from one to the next.
class KeptCheck : public CallerCheck {
 protected:
  SignatureVerdict kept_check(const AuditToken& token) {
    return check_caller_with_anchor(signer.anchor_public, token, kept);
  }
  SignatureVerdict full_check(const AuditToken& token) const {
    return check_caller_with_anchor(signer.anchor_public, token);
  }
  // The kept digest of a file, found by the file it stands for.
  code_signing::KeptFile* kept_of(const fs::path& file) {
    struct stat seen {};
    if (::stat(file.c_str(), &seen) != 0) return nullptr;
    for (auto& one : kept.files)
      if (one.inode == seen.st_ino && one.device == seen.st_dev) return &one;
    return nullptr;
  }
  // As if the file had changed without anything on disk showing it.
  void spoil(code_signing::KeptFile* file) {
    ASSERT_NE(file, nullptr);
    file->digest[0] ^= 1;
  }

  KeptDigests kept;
};

TEST_F(KeptCheck, AKeptDigestStandsForItsFileOnlyWhileTheFileIsUnchanged) {
  const fs::path bundle = sealed("Tarnwick.app");
  const fs::path notes = bundle / "Contents/Resources/notes.txt";
  const fs::path program = bundle / "Contents/MacOS/Tarnwick";
  wait_until_settled(bundle);
  Running app(program);
  ASSERT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
  // What the check compares with the seal for an unchanged file is the kept
  // digest, which a spoiled one shows.
  spoil(kept_of(program));
  EXPECT_EQ(kept_check(app.token()), SignatureVerdict(NotOurProgram{status::contents_altered}));
  EXPECT_TRUE(kept.files.empty()) << "a check that did not pass keeps nothing";

  ASSERT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
  spoil(kept_of(notes));
  // Touched: its change time moves on, so it is hashed again, and it is not
  // kept until it has been left alone for a while.
  ASSERT_EQ(::utimensat(AT_FDCWD, notes.c_str(), nullptr, 0), 0);
  EXPECT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
  EXPECT_EQ(kept_of(notes), nullptr);
  EXPECT_NE(kept_of(program), nullptr);
}

TEST_F(KeptCheck, WhatChangedAfterAKeptCheckIsJudgedAsAFullCheckJudgesIt) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& bundle)> change;
    bool admitted;
  };
  const auto replace_with = [](const fs::path& file, const std::function<void(const fs::path&)>& edit) {
    const fs::path copy = file.string() + ".new";
    fs::copy_file(file, copy);
    edit(copy);
    fs::rename(copy, file);
  };
  const Case cases[] = {
      {"a sealed file altered in place",
       [](const fs::path& bundle) { flip_octet(bundle / "Contents/Resources/notes.txt", 0); }, false},
      {"a sealed file replaced by an altered copy",
       [&](const fs::path& bundle) {
         replace_with(bundle / "Contents/Resources/notes.txt",
                      [](const fs::path& copy) { flip_octet(copy, 0); });
       },
       false},
      {"a sealed file replaced by an equal copy",
       [&](const fs::path& bundle) {
         replace_with(bundle / "Contents/Resources/notes.txt", [](const fs::path&) {});
       },
       true},
      {"a sealed file touched",
       [](const fs::path& bundle) {
         ::utimensat(AT_FDCWD, (bundle / "Contents/Resources/notes.txt").c_str(), nullptr, 0);
       },
       true},
      {"a file added",
       [](const fs::path& bundle) { hosts_testing::write_file(bundle / "Contents/Resources/more.txt", "x"); },
       false},
      {"the running program's file replaced by an altered copy",
       [&](const fs::path& bundle) {
         replace_with(bundle / "Contents/MacOS/Tarnwick", [](const fs::path& copy) { flip_octet(copy, -1); });
       },
       false},
  };
  std::vector<fs::path> bundles;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    bundles.push_back(sealed("T" + std::to_string(i) + ".app"));
  for (const fs::path& bundle : bundles) wait_until_settled(bundle);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    kept = {};
    Running app(bundles[i] / "Contents/MacOS/Tarnwick");
    ASSERT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
    ASSERT_FALSE(kept.files.empty());
    cases[i].change(bundles[i]);
    const SignatureVerdict after = kept_check(app.token());
    EXPECT_EQ(after, full_check(app.token()));
    EXPECT_EQ(std::holds_alternative<Satisfied>(after), cases[i].admitted) << debug(after);
  }
}

TEST_F(KeptCheck, WhatWasKeptServesNoOtherPinNorAnotherProcess) {
  const fs::path bundle = sealed("Tarnwick.app");
  const fs::path program = bundle / "Contents/MacOS/Tarnwick";
  wait_until_settled(bundle);
  Running app(program);
  ASSERT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
  spoil(kept_of(program));
  // The same process pinned anew, as a second connection of it pins it.
  AuditToken again = app.token();
  again.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, app.pid(), 0));
  again.image = ::open(("/proc/" + std::to_string(app.pid()) + "/auxv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(again.pidfd, 0);
  ASSERT_GE(again.image, 0);
  EXPECT_EQ(kept_check(again), SignatureVerdict(Satisfied{}));
  spoil(kept_of(program));
  Running other(program);
  EXPECT_EQ(kept_check(other.token()), SignatureVerdict(Satisfied{}));
  ::close(again.pidfd);
  ::close(again.image);
}

TEST_F(KeptCheck, AProcessThatRanItsProgramAnewIsRefusedWhateverWasKept) {
  const fs::path bundle = sealed("Tarnwick.app");
  wait_until_settled(bundle);
  Running app(bundle / "Contents/MacOS/Tarnwick");
  ASSERT_EQ(kept_check(app.token()), SignatureVerdict(Satisfied{}));
  app.say("x");
  // Once the new program runs, the pinned image no longer reads as its own.
  const auto read_whole = [](int fd) {
    std::string text(4096, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  };
  const std::string auxv = "/proc/" + std::to_string(app.pid()) + "/auxv";
  for (;;) {
    const int now = ::open(auxv.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(now, 0);
    const std::string current = read_whole(now);
    ::close(now);
    if (!current.empty() && current != read_whole(app.token().image)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(kept_check(app.token()), SignatureVerdict(NoSuchCode{status::replaced_since_pinned}));
  EXPECT_TRUE(kept.files.empty());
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
