// The caller check's cost per message for the genuine tool, run from the
// build's own sealed bundle: everything the helper does for one message
// before it decodes the payload.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "hosts_identity_macos/anchored.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_identity_macos/signature.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace hosts_identity_macos::signature;

// The bundle's tool, kept alive by a standard output that is already full:
// its first write blocks until the benchmark ends it.
class BlockedTool {
 public:
  BlockedTool() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    output_ = fds[0];
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (::write(fds[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(fds[1], F_SETFL, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const std::string program = fs::path(BUNDLE_PROGRAMS) / "tarnwick-cli";
    std::string help = "help";
    char* argv[] = {const_cast<char*>(program.c_str()), help.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
      throw std::runtime_error("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) throw std::runtime_error("pidfd_open");
    // Pinned once the process runs the tool in an address space of its own.
    const fs::path proc = fs::path("/proc") / std::to_string(pid_);
    std::error_code error;
    while (fs::read_symlink(proc / "exe", error) != fs::canonical(program)) ::sched_yield();
    image_ = ::open((proc / "auxv").c_str(), O_RDONLY | O_CLOEXEC);
    if (image_ < 0) throw std::runtime_error("pinning the image");
    char vector[64];
    while (::pread(image_, vector, sizeof vector, 0) <= 16) ::sched_yield();
  }
  BlockedTool(const BlockedTool&) = delete;
  BlockedTool& operator=(const BlockedTool&) = delete;
  ~BlockedTool() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(pidfd_);
    ::close(image_);
    ::close(output_);
  }

  AuditToken token() const { return {pid_, ::getuid(), ::getgid(), pidfd_, image_}; }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int image_ = -1;
  int output_ = -1;
};

// The helper's check, which admits the application's requirement or the
// tool's; or, beside it, the tool's requirement alone: the floor for a
// check that looks at the bundle once.
template <bool either>
void caller_check_of_the_bundled_tool(benchmark::State& state) {
  BlockedTool tool;
  const AuditToken token = tool.token();
  const std::string tool_requirement = hosts_identity_macos::identity::ClientRequirement::of_tool().text;
  for (auto _ : state) {
    const SignatureVerdict verdict = either ? check_caller_with_anchor(built_in_anchor(), token)
                                            : check_with_anchor(built_in_anchor(), token, tool_requirement);
    if (!std::holds_alternative<Satisfied>(verdict)) {
      state.SkipWithError(("the bundled tool was refused: " + debug(verdict)).c_str());
      break;
    }
  }
  std::error_code error;
  std::uintmax_t octets = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(BUNDLE_PROGRAMS).parent_path().parent_path(), error))
    if (entry.is_regular_file()) octets += entry.file_size();
  state.counters["bundle_octets"] = static_cast<double>(octets);
}
void BM_CallerCheckOfTheBundledTool(benchmark::State& state) {
  caller_check_of_the_bundled_tool<true>(state);
}
void BM_ToolRequirementAloneOfTheBundledTool(benchmark::State& state) {
  caller_check_of_the_bundled_tool<false>(state);
}
// A later message on the connection of the first: the check with what the
// connection kept, which hashes nothing that is unchanged since.
void BM_LaterMessageOfOneConnection(benchmark::State& state) {
  BlockedTool tool;
  const AuditToken token = tool.token();
  KeptDigests kept;
  const SignatureVerdict first = check_caller_with_anchor(built_in_anchor(), token, kept);
  if (!std::holds_alternative<Satisfied>(first)) {
    state.SkipWithError(("the bundled tool was refused: " + debug(first)).c_str());
    return;
  }
  if (kept.files.empty()) {
    state.SkipWithError("nothing was kept: the bundle changed too short a time ago");
    return;
  }
  for (auto _ : state) {
    const SignatureVerdict verdict = check_caller_with_anchor(built_in_anchor(), token, kept);
    if (!std::holds_alternative<Satisfied>(verdict) || kept.files.empty()) {
      state.SkipWithError(("the later message was refused or kept nothing: " + debug(verdict)).c_str());
      break;
    }
  }
  state.counters["kept_files"] = static_cast<double>(kept.files.size());
}
BENCHMARK(BM_CallerCheckOfTheBundledTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolRequirementAloneOfTheBundledTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterMessageOfOneConnection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
