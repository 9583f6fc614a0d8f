// The built helper and the genuine tool from the sealed bundle, in the
// private sandbox, against what an unprivileged local user can do: each
// attack is refused, the helper stays up, and the next genuine client is
// served.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_testing::read_file;
using hosts_testing::write_file;

const fs::path programs = BUNDLE_PROGRAMS;
const fs::path tools = ATTACK_PROGRAMS;
constexpr uid_t nobody = 65534;

int run(const std::vector<std::string>& words, const fs::path& output) {
  return hosts_testing::run_to_file(words, output);
}

std::string entries_of(const std::vector<std::string>& lines) {
  std::string text = "entries = [\n";
  for (const auto& line : lines) text += "    { on = false, line = \"" + line + "\" },\n";
  return text + "]\n";
}

void write_sets(const fs::path& home, const std::string& name, const std::vector<std::string>& lines) {
  const fs::path folder = home / "Library/Application Support/Tarnwick";
  fs::create_directories(folder);
  write_file(folder / "sets",
             "version = 1\n\n[[sets]]\nid = 1\nname = \"" + name + "\"\n" + entries_of(lines));
}

// Everything under `path` handed to the unprivileged account.
void give_to_nobody(const fs::path& path) {
  ::chown(path.c_str(), nobody, nobody);
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ::lchown(entry.path().c_str(), nobody, nobody);
}

// The sandbox's results of one attack.
class Attack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "an attack by another account needs root to stage";
    ASSERT_TRUE(fs::is_regular_file(programs / "tarnwick-cli")) << programs;
    machine_hosts_ = fs::exists("/etc/hosts") ? read_file("/etc/hosts") : "";
    fs::permissions(work_.path(), fs::perms(0755));
    fs::create_directories(work_ / "out");
    fs::create_directories(work_ / "attacker");
    write_sets(work_ / "home", "Dev", {"127.0.0.1 api.example.test"});
  }
  void TearDown() override {
    if (::geteuid() == 0) {
      EXPECT_EQ(fs::exists("/etc/hosts") ? read_file("/etc/hosts") : "", machine_hosts_);
    }
  }

  // Runs the scenario in a fresh sandbox; true when it ran to its end.
  void stage(const std::string& scenario) {
    give_to_nobody(work_ / "attacker");
    const int status = run({SANDBOX_SCRIPT, "/bin/sh", ATTACK_SCRIPT, scenario, programs.string(),
                            tools.string(), work_.path().string()},
                           work_ / "sandbox.output");
    ASSERT_EQ(status, 0) << read_file(work_ / "sandbox.output")
                         << (fs::exists(out("helper.stderr")) ? read_file(out("helper.stderr")) : "");
  }
  fs::path out(const std::string& name) const { return work_ / "out" / name; }
  std::string said(const std::string& name) const {
    return fs::exists(out(name)) ? read_file(out(name)) : "";
  }
  int code(const std::string& step) const { return std::stoi(said(step + ".code")); }
  std::string journal() const { return said("helper.log"); }

  // After every attack: the helper is still there, the attacker's line never
  // reached the hosts file, and the genuine tool is served.
  void expect_standing() {
    EXPECT_EQ(said("helper-alive"), "alive\n");
    EXPECT_EQ(said("hosts-after-attack").find("intruder.test"), std::string::npos);
    EXPECT_EQ(code("genuine"), 0) << said("genuine.err");
    EXPECT_EQ(said("genuine.out"), "\u201cDev\u201d is on\n");
    const std::string before = said("hosts-after-attack");
    const auto file = hosts_core::block::ManagedFile::read(std::string_view(before));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(said("hosts-after-genuine"),
              file->render({BlockSet{"Dev", {BlockLine{"127.0.0.1 api.example.test", true}}}}));
  }

  // Root of a user and a process namespace of its own may write the genuine
  // tool's process number into what it sends on the tool's connection.
  void expect_no_takeover() {
    for (const std::string mode : {"plain", "forged"}) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(said(mode + ".code"), "0\n") << said(mode + ".err");
      EXPECT_EQ(said(mode + ".out"), "stopped\nclosed\n") << said(mode + ".err");
      EXPECT_EQ(said("hosts-after-" + mode).find("intruder.test"), std::string::npos);
    }
    EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68015)"), std::string::npos)
        << journal();
  }

  hosts_testing::TempDir work_;
  std::string machine_hosts_;
};

// Opens and reads of a file, as the kernel sees them from any namespace.
class Watch {
 public:
  explicit Watch(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~Watch() { ::close(fd_); }
  bool touched() const {
    char events[4096];
    return ::read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
};

TEST_F(Attack, TwoUsersChurningTheirSharesOfTheSlotsKeepNoThirdUserOut) {
  stage("churn");
  for (int round = 1; round <= 10; ++round) {
    const std::string step = "third-" + std::to_string(round);
    EXPECT_EQ(code(step), 0) << said(step + ".err");
  }
  EXPECT_EQ(code("first-user"), 0) << said("first-user.err");
  EXPECT_EQ(code("second-user"), 0) << said("second-user.err");
  expect_standing();
}

TEST_F(Attack, ABundleAlteredBetweenTwoMessagesOfOneConnectionIsRefused) {
  // The genuine tool in the attacker's own copy of our bundle: its apply is
  // served, and a sealed file of the copy altered before its next message on
  // the same connection has that message refused, however little changed.
  fs::copy(programs.parent_path().parent_path(), work_ / "attacker" / "copy.app",
           fs::copy_options::recursive);
  stage("replaced");
  EXPECT_EQ(code("copy"), 0) << said("copy.err");
  EXPECT_EQ(said("copy.out"), "\u201cDev\u201d is on\n");
  EXPECT_NE(said("hosts-after-copy").find("api.example.test"), std::string::npos);
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68007)"), std::string::npos) << journal();
  expect_standing();
}

TEST_F(Attack, ARefusalTooLargeForOneAnswerNeitherStopsTheHelperNorFails) {
  // 300,000 switched-on lines "x", each refused: more issues than one answer holds.
  write_sets(work_ / "home-big", "Big", std::vector<std::string>(300'000, "x"));
  stage("crash");
  EXPECT_EQ(code("big"), 1) << said("big.err");
  const std::string refusal = said("big.err");
  EXPECT_NE(refusal.find("more issues were left out"), std::string::npos) << refusal.substr(0, 400);
  expect_standing();
}

TEST_F(Attack, ConnectionsHeldOpenByOneUserKeepNoOtherUserOut) {
  stage("connections");
  // Past their half of the slots, each new connection of a user closes that
  // user's oldest one that waits, and none that is in the middle of a frame.
  EXPECT_EQ(said("idle.out"), "admitted 64\nclosed\n");
  const std::string stalled = said("stall.out");
  ASSERT_TRUE(stalled.starts_with("admitted ") && stalled.ends_with("\nclosed\n")) << stalled;
  EXPECT_GE(std::stoi(stalled.substr(9)), 32);
  EXPECT_EQ(code("other-user"), 0) << said("other-user.err");
  expect_standing();
}

TEST_F(Attack, RefusingCostsNoHashingAndNoBuffering) {
  // The genuine tool in a bundle sealed with the attacker's own key, and in a
  // copy of ours; both carry a 32 GiB sparse file.
  const fs::path bundle = programs.parent_path().parent_path();
  const fs::path keys = work_ / "keys";
  fs::create_directories(keys);
  ASSERT_EQ(run({SEAL_TOOL, "make-anchor", (keys / "anchor.key").string(), (keys / "anchor.pub").string()},
                work_ / "keys.output"),
            0);
  ASSERT_EQ(run({SEAL_TOOL, "make-team", (keys / "anchor.key").string(), "K9QW2RTB4M",
                 (keys / "team.key").string(), (keys / "team.cert").string()},
                work_ / "keys.output"),
            0)
      << read_file(work_ / "keys.output");
  std::vector<fs::path> big_files;
  for (const std::string name : {"self-sealed.app", "grown.app"}) {
    const fs::path copy = work_ / "attacker" / name;
    fs::copy(bundle, copy, fs::copy_options::recursive);
    if (name == "self-sealed.app") {
      ASSERT_EQ(run({SEAL_TOOL, "seal", copy.string(), "com.example.Tarnwick", (keys / "team.key").string(),
                     (keys / "team.cert").string(), "com.example.Tarnwick.cli=Contents/MacOS/tarnwick-cli"},
                    work_ / "seal.output"),
                0)
          << read_file(work_ / "seal.output");
    }
    big_files.push_back(copy / "Contents/Resources/big");
    fs::create_directories(big_files.back().parent_path());
    write_file(big_files.back(), "");
    fs::resize_file(big_files.back(), 32ull << 30);
  }
  Watch self_sealed(big_files[0]);
  Watch grown(big_files[1]);
  stage("amplification");
  EXPECT_EQ(code("self-sealed"), 4) << said("self-sealed.err");
  EXPECT_EQ(code("grown"), 4) << said("grown.err");
  EXPECT_FALSE(self_sealed.touched()) << "the helper read the attacker's big file";
  EXPECT_FALSE(grown.touched()) << "the helper read the big file put into our bundle";
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-67050)"), std::string::npos) << journal();
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68007)"), std::string::npos) << journal();

  // Sixty 16 MiB frames at once from a program that is not ours: answered
  // empty or closed, and never held in memory whole.
  EXPECT_EQ(code("frames"), 0);
  const std::string answered = said("frames.out");
  ASSERT_TRUE(answered.starts_with("answered ")) << answered;
  EXPECT_GT(std::stoi(answered.substr(9)), 0);
  const std::string peak = said("helper-peak");
  ASSERT_TRUE(peak.starts_with("VmHWM:")) << peak;
  // Whole, the frames of one user's half of the slots alone would take 512 MiB.
  EXPECT_LT(std::stol(peak.substr(6)), 256L * 1024) << "kB at the helper's peak";
  expect_standing();
}

TEST_F(Attack, AFloodOfRefusalsIsHeldBackInTheJournal) {
  stage("flood");
  EXPECT_EQ(said("flood.out"), "answered 2000\n");
  const long seconds = std::stol(said("seconds"));
  const std::string log = journal();
  long refusals = 0;
  long left_out = 0;
  for (std::size_t at = log.find(" refused to serve: "); at != std::string::npos;
       at = log.find(" refused to serve: ", at + 1))
    ++refusals;
  for (std::size_t at = log.find(" more refusals to serve were left out"); at != std::string::npos;
       at = log.find(" more refusals to serve were left out", at + 1)) {
    const std::size_t start = log.rfind(' ', at - 1) + 1;
    left_out += std::stol(log.substr(start, at - start));
  }
  // A burst of twenty, then at most one a second, and the rest counted.
  EXPECT_LE(refusals, 20 + seconds + 1) << log;
  EXPECT_GT(left_out, 0) << log;
  EXPECT_LE(refusals + left_out, 2001);
  expect_standing();
}

TEST_F(Attack, NoCodeButTheToolsOwnSpeaksAsTheTool) {
  fs::copy_file(tools / "libinjected.so", work_ / "attacker" / "libinjected.so");
  stage("inside");
  // Asked before the go-ahead: closed unanswered.
  EXPECT_EQ(said("early.out"), "sent\nclosed\n");
  // Asked, then became the genuine tool before the helper looked.
  EXPECT_NE(journal().find("refused to serve: NoSuchCode(-68012)"), std::string::npos) << journal();
  // The genuine tool with a library of the attacker's preloaded, and under
  // the attacker's tracer.
  EXPECT_NE(said("preload.err").find("injected code runs in the tool"), std::string::npos)
      << said("preload.err");
  EXPECT_EQ(code("preload"), 4) << said("preload.err");
  EXPECT_EQ(code("traced"), 4) << said("traced.err");
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68014)"), std::string::npos) << journal();
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68013)"), std::string::npos) << journal();
  expect_standing();
}

TEST_F(Attack, CodeCopiedOverARootFilesMappingIsForeignCode) {
  fs::copy_file(tools / "libhidden.so", work_ / "attacker" / "libhidden.so");
  stage("hidden");
  EXPECT_NE(said("hidden.err").find("hidden code runs in the tool"), std::string::npos) << said("hidden.err");
  EXPECT_EQ(code("hidden"), 4) << said("hidden.err");
  EXPECT_NE(journal().find("refused to serve: NotOurProgram(-68014)"), std::string::npos) << journal();
  EXPECT_EQ(said("hosts-after-hidden").find("api.example.test"), std::string::npos);
  // The genuine tool run normally never holds such code: forty runs served.
  EXPECT_EQ(said("rounds-refused"), "0\n") << said("rounds.err");
  expect_standing();
}

TEST_F(Attack, OnAKernelWithoutPeerPidfdsARecycledProcessNumberSpeaksForNobody) {
  stage("old-kernel");
  const std::string pids = said("pids");
  const std::size_t space = pids.find(' ');
  ASSERT_NE(space, std::string::npos) << pids;
  ASSERT_EQ(std::stol(pids.substr(0, space)), std::stol(pids.substr(space + 1)))
      << "the genuine tool did not get the dead connector's number";
  // The tool's own ask is served; the connector's never is.
  EXPECT_EQ(code("reused"), 0) << said("reused.err");
  expect_standing();
}

TEST_F(Attack, AGenuineToolInANamespaceOfTheAttackersSpeaksForNobody) {
  stage("namespace");
  expect_no_takeover();
  expect_standing();
}

TEST_F(Attack, OnAKernelWithoutPeerPidfdsAGenuineToolInANamespaceOfTheAttackersSpeaksForNobody) {
  stage("old-kernel-namespace");
  expect_no_takeover();
  expect_standing();
}

}  // namespace
