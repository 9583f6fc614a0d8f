// The helper's own processor time for the largest apply it takes (256 sets
// of about 120 lines, just under 1 MiB of names and texts), beside the
// floor: writing the same resulting file to a temporary file beside a
// target, syncing it, renaming it over the target and syncing the folder.
// Then the helper's memory with many such requests in flight at once, and
// once they are answered.
//
// The helper is a child process running the daemon's own road behind a
// listener on a temporary socket, with temporary paths and a caller check
// that admits everyone (the caller check has a benchmark of its own). Both
// processor times, user and system, are read from the kernel's clocks of the
// helper process and of the floor's thread, so a busy machine slows them
// down less than it does the time on the wall.
//
// Counters: helper_ms and floor_ms per apply and their ratio; idle_MiB,
// peak_MiB and after_MiB of the helper's resident memory, and the peak above
// idle per request in flight.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "hosts_base/io.hpp"
#include "hosts_helper/helper.hpp"
#include "hosts_helper_core/check.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_privsep_macos/platform.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
namespace serve = hosts_helper_core::serve;
using hosts_privsep_macos::platform::CacheCommand;
using hosts_privsep_macos::platform::MacPlatform;
using hosts_transport_macos::channel::NamedCaller;

constexpr std::size_t largest_sets = hosts_helper_core::check::helper_limits.sets;
constexpr std::size_t octets_per_set = hosts_helper_core::check::helper_limits.request_octets / largest_sets;

// One set whose name and line texts, each with its line end, add up to
// exactly octets_per_set: entries with names of their own, every fourth one
// switched off, and a comment of `fill` that takes up the rest, so that two
// fills give two requests that each rewrite the file.
hosts_ipc::WireSet make_set(std::size_t index, char fill) {
  hosts_ipc::WireSet set{fmt::format("set {:05}", index), {}};
  std::size_t left = octets_per_set - set.name.size();
  for (std::size_t n = 0;; ++n) {
    auto text = fmt::format("10.{}.{}.{} h{}.s{}.example.test", index % 256, n / 256, n % 256, n, index);
    if (text.size() + 1 + 3 > left) break;
    left -= text.size() + 1;
    set.lines.push_back({std::move(text), n % 4 != 3});
  }
  std::string comment(left - 1, fill);
  comment.front() = '#';
  set.lines.push_back({std::move(comment), true});
  return set;
}

hosts_ipc::Bytes largest_apply(char fill) {
  hosts_ipc::Apply apply;
  for (std::size_t i = 0; i < largest_sets; ++i) apply.sets.push_back(make_set(i, fill));
  return hosts_ipc::encode_request(apply);
}

// The requests are made once the helper is forked, so that its memory holds
// none of them.
const std::vector<hosts_ipc::Bytes>& requests() {
  static const std::vector<hosts_ipc::Bytes> made{largest_apply('a'), largest_apply('b')};
  return made;
}

// A hosts file of `lines` lines, or the usual two when there are none.
std::string hosts_file(std::size_t lines) {
  if (lines == 0) return "127.0.0.1 localhost\n::1 localhost\n";
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += fmt::format("10.{}.{}.{} outside-{}.example.org\n", i / 65536 % 256, i / 256 % 256, i % 256, i);
  }
  return text;
}

hosts_testing::TempDir& work() {
  static hosts_testing::TempDir dir;
  return dir;
}

hosts_helper_core::write::Paths helper_paths() {
  return {work() / "helper" / "etc" / "hosts", work() / "helper" / "store"};
}
fs::path helper_socket() {
  return work() / "helper" / "helper.sock";
}
fs::path floor_target() {
  return work() / "floor" / "hosts";
}

pid_t start_helper() {
  const auto paths = helper_paths();
  fs::create_directories(paths.target.parent_path());
  fs::create_directories(floor_target().parent_path());
  hosts_testing::write_file(paths.target, hosts_file(0));
  const pid_t pid = ::fork();
  if (pid == 0) {
    hosts_helper::prepare_process();
    static MacPlatform platform(false, {CacheCommand{"/bin/true", {}}});
    const serve::ConnectionCheck admit_everyone = [] {
      return [](const serve::AuditToken&) {
        return serve::SignatureVerdict{hosts_identity_macos::signature::Satisfied{}};
      };
    };
    auto listener = hosts_transport_macos::channel::NamedListener::listen_at(
        helper_socket(),
        hosts_helper::peer_handler(std::make_shared<serve::Shared>(paths), admit_everyone, platform));
    if (!listener) ::_exit(1);
    listener->run_forever();
  }
  while (!fs::exists(helper_socket())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pid;
}

pid_t& helper() {
  static pid_t pid = -1;
  return pid;
}

double seconds_of(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

clockid_t helper_clock() {
  clockid_t clock{};
  if (::clock_getcpuclockid(helper(), &clock) != 0) std::abort();
  return clock;
}

// The floor: the bytes into a new file beside the target, synced, renamed
// over it, and the folder synced.
void floor_write(const fs::path& target, std::string_view bytes) {
  const fs::path temporary = target.string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || hosts_base::write_all(fd, bytes) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
  if (::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::fsync(folder) != 0) std::abort();
  ::close(folder);
}

bool applied(const std::optional<hosts_ipc::Bytes>& reply) {
  if (!reply) return false;
  const auto response = hosts_ipc::decode_response(*reply);
  return response && std::holds_alternative<hosts_ipc::Applied>(*response);
}

// One apply after another on one connection, each rewriting the file; the
// argument is the count of lines outside the block.
void BM_HelperApply(benchmark::State& state) {
  hosts_testing::write_file(helper_paths().target, hosts_file(static_cast<std::size_t>(state.range(0))));
  NamedCaller caller = NamedCaller::at(helper_socket());
  // What each request leaves in the file is what the floor writes.
  std::vector<std::string> results;
  for (const auto& request : requests()) {
    if (!applied(caller.ask(request))) return state.SkipWithError("the helper did not apply");
    results.push_back(hosts_testing::read_file(helper_paths().target));
  }
  const clockid_t helper_cpu = helper_clock();
  double helper_seconds = 0;
  double floor_seconds = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const double helper_before = seconds_of(helper_cpu);
    if (!applied(caller.ask(requests()[i % 2]))) return state.SkipWithError("the helper did not apply");
    const double floor_before = seconds_of(CLOCK_THREAD_CPUTIME_ID);
    floor_write(floor_target(), results[i % 2]);
    const double floor = seconds_of(CLOCK_THREAD_CPUTIME_ID) - floor_before;
    // Read after the floor's own sync, by when the helper has long finished
    // what it does after sending its answer.
    const double helper = seconds_of(helper_cpu) - helper_before;
    state.SetIterationTime(helper);
    helper_seconds += helper;
    floor_seconds += floor;
    ++i;
  }
  const auto per_apply = benchmark::Counter::kAvgIterations;
  state.counters["helper_ms"] = benchmark::Counter(helper_seconds * 1e3, per_apply);
  state.counters["floor_ms"] = benchmark::Counter(floor_seconds * 1e3, per_apply);
  state.counters["ratio"] = helper_seconds / floor_seconds;
  state.counters["request_octets"] = static_cast<double>(requests()[0].size());
  state.counters["file_octets"] = static_cast<double>(results[0].size());
}
BENCHMARK(BM_HelperApply)->Arg(0)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A figure of the helper's /proc status, in MiB.
double status_mib(const std::string& field) {
  std::ifstream status(fmt::format("/proc/{}/status", helper()));
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

void reset_peak() {
  std::ofstream(fmt::format("/proc/{}/clear_refs", helper())) << "5";
}

// The argument is the count of requests in flight at once, each on a
// connection of its own; every iteration sends one round of them.
void BM_HelperMemoryInFlight(benchmark::State& state) {
  const auto in_flight = static_cast<std::size_t>(state.range(0));
  hosts_testing::write_file(helper_paths().target, hosts_file(0));
  std::vector<NamedCaller> callers;
  for (std::size_t i = 0; i < in_flight; ++i) callers.push_back(NamedCaller::at(helper_socket()));
  if (!applied(callers.front().ask(requests()[0]))) return state.SkipWithError("the helper did not apply");
  // Idle: long enough after one request for the helper to have settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double idle = status_mib("VmRSS");
  reset_peak();
  std::size_t answered = 0;
  for (auto _ : state) {
    std::latch start(static_cast<std::ptrdiff_t>(in_flight));
    std::vector<std::thread> senders;
    std::vector<char> fine(in_flight, 0);
    for (std::size_t i = 0; i < in_flight; ++i) {
      senders.emplace_back([&, i] {
        start.arrive_and_wait();
        const auto reply = callers[i].ask(requests()[i % 2]);
        fine[i] = reply && hosts_ipc::decode_response(*reply).has_value();
      });
    }
    for (auto& sender : senders) sender.join();
    for (const char ok : fine) answered += ok ? 1 : 0;
  }
  if (answered != in_flight * state.iterations()) return state.SkipWithError("a request was not answered");
  const double peak = status_mib("VmHWM");
  // Read again a moment after the load.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double after = status_mib("VmRSS");
  state.counters["idle_MiB"] = idle;
  state.counters["peak_MiB"] = peak;
  state.counters["after_MiB"] = after;
  state.counters["peak_per_request_MiB"] = (peak - idle) / static_cast<double>(in_flight);
}
BENCHMARK(BM_HelperMemoryInFlight)->Arg(20)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Forked before any thread exists and before the requests are made. The
  // journal's echo would drown the figures.
  if (const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0) ::dup2(quiet, 2);
  helper() = start_helper();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ::kill(helper(), SIGKILL);
  ::waitpid(helper(), nullptr, 0);
  benchmark::Shutdown();
  return 0;
}
