// Reading and writing a sets file of 256 sets and 30,000 lines, and one ten
// times that size to show the cost grows linearly. Writing includes its read
// of the file on disk (the check for a newer schema) and the sync.

#include <benchmark/benchmark.h>

#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_config::Configuration;

// Sets of equal size; every fifth line switched off, a few in the forms
// that need quoting, so every string writer is exercised.
Configuration sample(std::size_t sets, std::size_t lines) {
  Configuration configuration;
  for (std::size_t s = 0; s < sets; ++s) {
    auto* set = configuration.by_id_mut(configuration.add("set " + std::to_string(s)));
    const std::size_t count = lines / sets + (s < lines % sets ? 1 : 0);
    for (std::size_t l = 0; l < count; ++l) {
      std::string text = "10." + std::to_string(s % 256) + "." + std::to_string(l % 256) + ".1\tapi-" +
                         std::to_string(l) + ".example.test";
      if (l % 50 == 0) text = "# say \"hi\" to " + text;
      set->add_entry(text);
      if (l % 5 == 0) set->lines.back().on = false;
    }
  }
  return configuration;
}

void set_counters(benchmark::State& state, const std::string& text) {
  state.counters["lines"] = static_cast<double>(state.range(1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Parse(benchmark::State& state) {
  const std::string text = sample(state.range(0), state.range(1)).render();
  benchmark::DoNotOptimize(Configuration::parse(text));  // warm the allocator
  for (auto _ : state) benchmark::DoNotOptimize(Configuration::parse(text));
  set_counters(state, text);
}

void Render(benchmark::State& state) {
  const Configuration configuration = sample(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(configuration.render());
  set_counters(state, configuration.render());
}

void ReadFile(benchmark::State& state) {
  hosts_testing::TempDir folder;
  const Configuration configuration = sample(state.range(0), state.range(1));
  if (!configuration.write_to(folder / "sets")) state.SkipWithError("could not write the file");
  benchmark::DoNotOptimize(Configuration::read_from(folder / "sets"));
  for (auto _ : state) benchmark::DoNotOptimize(Configuration::read_from(folder / "sets"));
  set_counters(state, configuration.render());
}

void WriteFile(benchmark::State& state) {
  hosts_testing::TempDir folder;
  const Configuration configuration = sample(state.range(0), state.range(1));
  if (!configuration.write_to(folder / "sets")) state.SkipWithError("could not write the file");
  for (auto _ : state) benchmark::DoNotOptimize(configuration.write_to(folder / "sets"));
  set_counters(state, configuration.render());
}

#define SIZES Args({256, 30'000})->Args({2'560, 300'000})->Unit(benchmark::kMillisecond)
BENCHMARK(Parse)->SIZES;
BENCHMARK(Render)->SIZES;
BENCHMARK(ReadFile)->SIZES;
BENCHMARK(WriteFile)->SIZES;

}  // namespace

BENCHMARK_MAIN();
