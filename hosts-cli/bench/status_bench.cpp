// The status report's work inside one process, to show where a whole run's
// time goes: reading back the block of a hosts file of 100,000 lines,
// reading a sets file of 256 sets, matching and aligning the rows, and the
// whole command over both files. (scripts/bench-cli times whole processes.)

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts_cli/run.hpp"
#include "hosts_cli/status.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_core/block.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

constexpr std::size_t set_count = 256;
constexpr std::size_t lines_per_set = 3;
constexpr std::size_t hosts_lines = 100'000;

std::vector<BlockSet> sample_sets(bool on) {
  std::vector<BlockSet> sets;
  for (std::size_t s = 0; s < set_count; ++s) {
    BlockSet set{"set-" + std::to_string(s), {}};
    for (std::size_t l = 0; l < lines_per_set; ++l) {
      set.lines.push_back(BlockLine{"10.1." + std::to_string(s) + "." + std::to_string(l + 1) + " host-" +
                                        std::to_string(s) + "-" + std::to_string(l) + ".example.test",
                                    on && l != 1});
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

// The machine's own lines, then the block of every sample set, to 100,000
// lines in all.
std::string large_hosts_file() {
  // Each set takes its three lines and one more, and the block three beyond that: 256 * 4 + 3 =
  // 1,027. The loop adds 98,972 lines to the localhost line, which makes 100,000 with the block.
  const std::size_t block_lines = set_count * (lines_per_set + 1) + 3;
  std::string text = "127.0.0.1 localhost\n";
  for (std::size_t i = 1; i < hosts_lines - block_lines; ++i) {
    text += "172.16." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + " machine-" +
            std::to_string(i) + ".internal.test\n";
  }
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(text));
  return file->render(sample_sets(true));
}

// `dir` must stay the first member, because both paths are built from it during initialisation.
struct Files {
  hosts_testing::TempDir dir;
  std::filesystem::path hosts = dir / "hosts";
  std::filesystem::path sets = dir / "sets";
  Files() {
    hosts_testing::write_file(hosts, large_hosts_file());
    std::vector<hosts_config::ConfiguredSet> configured;
    std::uint64_t id = 1;
    for (auto& set : sample_sets(false)) configured.push_back({set.name, std::move(set.lines), id++});
    hosts_testing::write_file(sets, hosts_config::Configuration::of(std::move(configured)).render());
  }
};

// Built on the first call and kept until the process exits, so all the benchmarks read the same
// two files.
const Files& files() {
  static const Files made;
  return made;
}

void ManagedSetsOfALargeHostsFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(hosts_cli::status::managed_sets(files().hosts));
  state.counters["lines"] = hosts_lines;
}
BENCHMARK(ManagedSetsOfALargeHostsFile)->Unit(benchmark::kMillisecond);

void ReadingTheSetsFile(benchmark::State& state) {
  for (auto _ : state) {
    auto configuration = hosts_config::Configuration::read_from(files().sets);
    // The conversion to sets is timed together with the reading.
    benchmark::DoNotOptimize(configuration->as_sets());
  }
  state.counters["sets"] = set_count;
}
BENCHMARK(ReadingTheSetsFile)->Unit(benchmark::kMillisecond);

void StatusRows(benchmark::State& state) {
  // Both lists are made outside the loop, so only the matching and aligning is timed. They differ
  // in the state of two lines in each set.
  const auto configured = sample_sets(false);
  const auto managed = sample_sets(true);
  for (auto _ : state) benchmark::DoNotOptimize(hosts_cli::status::status_rows(configured, managed));
  state.counters["sets"] = set_count;
}
BENCHMARK(StatusRows)->Unit(benchmark::kMillisecond);

void TheWholeStatusCommand(benchmark::State& state) {
  hosts_cli::run::Seams seams;
  seams.read_sets = []() -> std::expected<std::vector<BlockSet>, std::string> {
    auto configuration = hosts_config::Configuration::read_from(files().sets);
    if (!configuration) return std::unexpected(configuration.error().display());
    return configuration->as_sets();
  };
  seams.hosts_file = [] { return files().hosts; };
  for (auto _ : state) {
    const auto outcome = hosts_cli::run::status(seams);
    // One row for each set and one for each line: 256 * 4 = 1,024. Another count means that the
    // command did different work, so its time is not reported as a result.
    if (outcome.rows.size() != set_count * (lines_per_set + 1)) state.SkipWithError("unexpected rows");
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(TheWholeStatusCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
