// Requests through the helper's socket next to the same requests made
// straight to the serving road, and the serving process's memory after them.
//
// The helper here is a child process running the daemon's own road behind a
// listener on a temporary socket, with temporary paths and a caller check
// that admits everyone: what is measured is the channel, not the check.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "hosts_helper/helper.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_privsep_macos/platform.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
namespace serve = hosts_helper_core::serve;
using hosts_privsep_macos::platform::CacheCommand;
using hosts_privsep_macos::platform::MacPlatform;
using hosts_transport_macos::channel::NamedCaller;

// Starting contents of the target hosts file, written by paths_in for both the helper and the
// straight road.
const std::string original = "127.0.0.1 localhost\n::1 localhost\n";

// Two requests of about `octets` octets of names and texts with their line
// ends that differ, so
// that alternating them writes the file every time.
std::pair<hosts_ipc::Bytes, hosts_ipc::Bytes> alternating_applies(std::size_t octets) {
  // The variant changes only the last part of each address, .1 or .2. Both results therefore have
  // the same number of lines and the same size, and the callers can use the first request's size
  // for either.
  auto make = [octets](int variant) {
    hosts_ipc::Apply apply;
    std::size_t total = 0;
    for (int set = 0; set < 256 && total < octets; ++set) {
      hosts_ipc::WireSet wire{.name = "set-" + std::to_string(set), .lines = {}};
      total += wire.name.size();
      for (int line = 0; line < 2000 && total < octets; ++line) {
        std::string text = "10." + std::to_string(set % 250) + "." + std::to_string(line % 250) + "." +
                           std::to_string(variant + 1) + " host-" + std::to_string(set) + "-" +
                           std::to_string(line) + ".test";
        if (total + text.size() + 1 > octets) break;
        total += text.size() + 1;
        wire.lines.push_back({.text = std::move(text), .on = true});
      }
      apply.sets.push_back(std::move(wire));
    }
    return hosts_ipc::encode_request(apply);
  };
  return {make(0), make(1)};
}

// Built during static initialization, before main forks, so the child starts with its own view of
// these requests in memory.
const auto small_applies = alternating_applies(200);
const auto large_applies = alternating_applies(1'048'576);
const hosts_ipc::Bytes flush_request = hosts_ipc::encode_request(hosts_ipc::FlushNameCache{});

// Two layers, as the handler expects: the outer function is called to make a check, and the inner
// one answers Satisfied without looking at the token.
serve::ConnectionCheck admit_everyone() {
  return [] {
    return [](const serve::AuditToken&) {
      return serve::SignatureVerdict{hosts_identity_macos::signature::Satisfied{}};
    };
  };
}

// The first command exists and succeeds. The second names a file that nothing here creates, so a
// flush also meets a program that cannot be started.
MacPlatform bench_platform(const fs::path& folder) {
  return MacPlatform(false, {CacheCommand{"/bin/true", {}}, CacheCommand{folder / "no-such-program", {}}});
}

// Writes the hosts file afresh but only names the store folder, without creating it.
hosts_helper_core::write::Paths paths_in(const fs::path& folder) {
  fs::create_directories(folder / "etc");
  hosts_testing::write_file(folder / "etc" / "hosts", original);
  return {folder / "etc" / "hosts", folder / "store"};
}

// The serving process and where it listens.
struct Helper {
  pid_t pid = -1;
  fs::path socket;
};

hosts_testing::TempDir& work() {
  static hosts_testing::TempDir dir;
  return dir;
}

Helper& helper() {
  static Helper running;
  return running;
}

Helper start_helper() {
  const fs::path folder = work() / "helper";
  const auto paths = paths_in(folder);
  // The socket path is set before the fork, so the child listens on the same path the parent waits
  // for.
  Helper started{.pid = -1, .socket = folder / "helper.sock"};
  started.pid = ::fork();
  if (started.pid == 0) {
    hosts_helper::prepare_process();
    // Static because the platform must outlive the listener, whose handler keeps using it.
    static MacPlatform platform = bench_platform(folder);
    auto listener = hosts_transport_macos::channel::NamedListener::listen_at(
        started.socket,
        hosts_helper::peer_handler(std::make_shared<serve::Shared>(paths), admit_everyone(), platform));
    // _exit skips static destructors, so the child never destroys its copy of the temporary folder
    // object that the parent still uses.
    if (!listener) ::_exit(1);
    listener->run_forever();
  }
  while (!fs::exists(started.socket)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return started;
}

void through_the_socket(benchmark::State& state,
                        const std::pair<hosts_ipc::Bytes, hosts_ipc::Bytes>& requests) {
  // Made outside the timed loop. Under Threads(20) each thread runs this function itself and so
  // has a caller of its own.
  NamedCaller caller = NamedCaller::at(helper().socket);
  std::size_t i = 0;
  for (auto _ : state) {
    // The counter is raised before the test, so each run begins with the first request, then the
    // second, and so on.
    const auto reply = caller.ask(++i % 2 ? requests.first : requests.second);
    if (!reply || reply->empty()) state.SkipWithError("no answer");
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(requests.first.size()));
}

void straight_to_the_road(benchmark::State& state,
                          const std::pair<hosts_ipc::Bytes, hosts_ipc::Bytes>& requests) {
  // The library may call this function several times per benchmark. The statics keep one folder,
  // shared state and platform across those calls and across the small, large and flush cases,
  // apart from the helper's folder.
  static hosts_testing::TempDir folder;
  static serve::Shared shared(paths_in(folder.path()));
  static MacPlatform platform = bench_platform(folder.path());
  // The first call gives the per-connection maker, the second the check itself, which is then
  // reused for every request as on a single connection.
  const serve::IdentityCheck check = admit_everyone()();
  const serve::AuditToken token{.pid = ::getpid(), .uid = ::getuid(), .gid = ::getgid(), .pidfd = 0};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& request = ++i % 2 ? requests.first : requests.second;
    benchmark::DoNotOptimize(serve::serve(shared, token, request, check, platform));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(requests.first.size()));
}

void BM_SocketSmallApply(benchmark::State& state) {
  through_the_socket(state, small_applies);
}
void BM_RoadSmallApply(benchmark::State& state) {
  straight_to_the_road(state, small_applies);
}
void BM_SocketLargeApply(benchmark::State& state) {
  through_the_socket(state, large_applies);
}
void BM_RoadLargeApply(benchmark::State& state) {
  straight_to_the_road(state, large_applies);
}
void BM_SocketFlush(benchmark::State& state) {
  // A flush has no variant to alternate with, so the same request fills both places of the pair.
  through_the_socket(state, {flush_request, flush_request});
}
void BM_RoadFlush(benchmark::State& state) {
  straight_to_the_road(state, {flush_request, flush_request});
}

// Wall time, because the work happens in the helper process and this process's own processor time
// would leave it out. The road cases use it too, so that the pairs compare.
BENCHMARK(BM_SocketSmallApply)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoadSmallApply)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SocketLargeApply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoadLargeApply)->Unit(benchmark::kMillisecond)->UseRealTime();
// Twenty clients at once, each on its own connection: the load.
BENCHMARK(BM_SocketLargeApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(20);
BENCHMARK(BM_SocketFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoadFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Resident and peak resident memory of a process, in KiB.
std::string memory_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  std::string found;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:") || line.starts_with("VmHWM:")) found += line + "  ";
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  // Started before any thread exists, so the fork is clean.
  // The journal's echo would drown the figures.
  if (const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0) ::dup2(quiet, 2);
  // Standard error is already redirected here, so the child inherits that. The result is stored
  // where the socket benchmarks look up the path.
  helper() = start_helper();
  std::printf("helper at start: %s\n", memory_of(helper().pid).c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Read while the helper is still alive, since its memory figures are gone once it is killed.
  std::printf("helper after the load: %s(largest request %zu octets)\n", memory_of(helper().pid).c_str(),
              large_applies.first.size());
  ::kill(helper().pid, SIGKILL);
  ::waitpid(helper().pid, nullptr, 0);
  benchmark::Shutdown();
  return 0;
}
