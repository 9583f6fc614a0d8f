// The whole safe write of a 1 MiB managed block into a hosts file of 100,000
// outside lines, next to the least any atomic replace costs: the same bytes
// written to a temporary file, synced and renamed over the target.
//
// The two run one after the other, not interleaved: the baseline never syncs
// its rename, and interleaving would hand that journal commit to the next
// safe write.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hosts_base/io.hpp"
#include "hosts_helper_core/write.hpp"
#include "hosts_privsep_macos/platform.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;

std::string outside_lines() {
  std::string text;
  for (int i = 0; i < 100'000; ++i) {
    text += fmt::format("10.{}.{}.{} host-{}.outside.example.test\n", i / 65536, (i / 256) % 256, i % 256, i);
  }
  return text;
}

// The outside text followed by a managed block of about 1 MiB; `variant`
// changes every line so that each write really changes the file.
std::string hosts_file(const std::string& outside, char variant) {
  std::string text = outside + "\n# >>> managed block >>>\n# set: bench\n";
  const std::size_t start = text.size();
  for (int i = 0; text.size() - start < 1'048'576; ++i) {
    text += fmt::format("10.200.{}.{} block-{}-{}.example.test\n", (i / 256) % 256, i % 256, variant, i);
  }
  return text + "# <<< managed block <<<\n";
}

struct Scene {
  hosts_testing::TempDir dir;
  hosts_helper_core::write::Paths paths{dir / "etc" / "hosts", dir / "store"};
  std::string outside = outside_lines();
  std::string contents[2] = {hosts_file(outside, 'a'), hosts_file(outside, 'b')};

  Scene() {
    fs::create_directories(paths.target.parent_path());
    hosts_testing::write_file(paths.target, outside);
  }
};

void SafeWrite(benchmark::State& state) {
  Scene scene;
  hosts_privsep_macos::platform::MacPlatform platform(false);
  std::uint64_t counter = 0;
  std::size_t turn = 0;
  // Reach the steady state: snapshot kept, ten backups rotating.
  for (int i = 0; i < 12; ++i) {
    if (!hosts_helper_core::write::write(scene.paths, scene.contents[turn++ % 2], platform, counter))
      std::abort();
  }
  for (auto _ : state) {
    const auto changed =
        hosts_helper_core::write::write(scene.paths, scene.contents[turn++ % 2], platform, counter);
    if (!changed || !*changed) {
      state.SkipWithError("the write failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.contents[0].size()));
  state.counters["file_octets"] = static_cast<double>(scene.contents[0].size());
}

// The baseline: write, sync, close, rename, and nothing else.
bool write_sync_rename(const std::string& bytes, const std::string& temporary, const fs::path& target) {
  return hosts_base::write_atomically(target, bytes, {.temporary = temporary, .mode = 0644, .sync = true})
      .has_value();
}

void TemporarySyncRename(benchmark::State& state) {
  Scene scene;
  const auto temporary = scene.paths.target.string() + ".tmp";
  std::size_t turn = 0;
  for (auto _ : state) {
    if (!write_sync_rename(scene.contents[turn++ % 2], temporary, scene.paths.target)) {
      state.SkipWithError("the baseline write failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.contents[0].size()));
  state.counters["file_octets"] = static_cast<double>(scene.contents[0].size());
}

BENCHMARK(SafeWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(TemporarySyncRename)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
