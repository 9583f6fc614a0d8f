// The panel's view model alone, for the lists the panel must open at once:
// 30, 3,000 and 30,000 rows, the largest from 256 sets of about 120 lines.
// (The toolkit side measures the whole way to a rendered frame.)

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts_ui/panel.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

// Sets that give exactly `rows` rows: a row per set and one per line, every
// tenth line a blank one that gives none.
std::vector<BlockSet> sets_for(std::size_t rows, std::size_t set_count) {
  std::vector<BlockSet> sets(set_count);
  for (std::size_t s = 0; s < set_count; ++s) sets[s].name = "set-" + std::to_string(s);
  std::size_t left = rows - set_count;
  for (std::size_t line = 0; left > 0; ++line) {
    BlockSet& set = sets[line % set_count];
    if (set.lines.size() % 10 == 9) set.lines.push_back(BlockLine::enabled("  "));
    set.lines.push_back(BlockLine{"10.1." + std::to_string(line / 256 % 256) + "." +
                                      std::to_string(line % 256) + " host-" + std::to_string(line) +
                                      ".example.test",
                                  line % 3 == 0});
    --left;
  }
  return sets;
}

void PanelOf(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto sets = sets_for(rows, static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) {
    auto panel = hosts_ui::panel::Panel::of(sets);
    if (panel.rows.size() != rows) state.SkipWithError("wrong number of rows");
    benchmark::DoNotOptimize(panel);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(PanelOf)->Args({30, 2})->Args({3'000, 25})->Args({30'000, 256})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
