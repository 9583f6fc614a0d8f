// Reading and writing a sets file of 256 sets and 30,000 lines, and one ten
// times that size to show the cost grows linearly. Writing includes its read
// of the file on disk (the check for a newer schema) and the sync. Reading
// is also shown through the TOML library alone, of a layout written by hand,
// and beside its floor: reading the file's bytes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"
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

void ParseByTheLibrary(benchmark::State& state) {
  const std::string text = sample(state.range(0), state.range(1)).render();
  benchmark::DoNotOptimize(hosts_config::reading::by_the_library(text));
  for (auto _ : state) benchmark::DoNotOptimize(hosts_config::reading::by_the_library(text));
  set_counters(state, text);
}

// The same sets as a person might lay them out: no header comment, other
// spacing, a comment at each array of lines.
std::string by_hand(std::string text) {
  text.erase(0, text.find("version = 1"));
  const auto replace_all = [&](std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replace_all("entries = [\n", "entries = [  # the lines\n");
  replace_all("    { on = ", "\t{on=");
  replace_all(", line = ", ",  line=");
  return text;
}

// Read by the quick reader of any layout; the check says it took the text.
void ParseByHand(benchmark::State& state) {
  const std::string text = by_hand(sample(state.range(0), state.range(1)).render());
  if (!hosts_config::reading::in_any_layout(text)) state.SkipWithError("the quick reader declined the text");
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

// The floor: the file's bytes into memory, and nothing more.
std::string bytes_of(const std::filesystem::path& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

// The whole read of a sets file of 256 sets of 120 lines (about 2 MB), and in
// the same iterations the floor; the time shown is the read's, the floor's
// beside it in "bytes_ms", and "ratio" the one over the other; "of_target"
// is the read's share of the 15 ms it may take.
void ReadFileBesideItsBytes(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  hosts_testing::TempDir folder;
  const Configuration configuration = sample(256, 256 * 120);
  if (!configuration.write_to(folder / "sets")) state.SkipWithError("could not write the file");
  benchmark::DoNotOptimize(Configuration::read_from(folder / "sets"));
  std::chrono::duration<double> reading{}, floor{};
  for (auto _ : state) {
    const auto start = clock::now();
    benchmark::DoNotOptimize(bytes_of(folder / "sets"));
    const auto between = clock::now();
    benchmark::DoNotOptimize(Configuration::read_from(folder / "sets"));
    const auto end = clock::now();
    floor += between - start;
    reading += end - between;
    state.SetIterationTime(std::chrono::duration<double>(end - between).count());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(configuration.render().size()) / 1e6;
  state.counters["read_ms"] = reading.count() / runs * 1e3;
  state.counters["bytes_ms"] = floor.count() / runs * 1e3;
  state.counters["ratio"] = reading.count() / floor.count();
  // The read is meant to take at most 15 ms.
  state.counters["target_ms"] = 15;
  state.counters["of_target"] = reading.count() / runs * 1e3 / 15;
}

#define SIZES Args({256, 30'000})->Args({2'560, 300'000})->Unit(benchmark::kMillisecond)
BENCHMARK(Parse)->SIZES;
BENCHMARK(ParseByTheLibrary)->SIZES;
BENCHMARK(ParseByHand)->SIZES;
BENCHMARK(Render)->SIZES;
BENCHMARK(ReadFile)->SIZES;
BENCHMARK(WriteFile)->SIZES;
BENCHMARK(ReadFileBesideItsBytes)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
