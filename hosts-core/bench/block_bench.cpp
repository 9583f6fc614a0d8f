// Reading and rendering a large hosts file: 100,000 lines outside the block
// and a block of about 1 MiB in 256 sets, and ten times both, so the
// per-octet figures show whether the work grows linearly.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/markup.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_core::block::ManagedFile;

// About 1 MiB times scale of distinct entries in 256 sets, every third line off.
std::vector<BlockSet> make_sets(int scale) {
  std::vector<BlockSet> sets;
  std::size_t octets = 0;
  const std::size_t wanted = static_cast<std::size_t>(scale) * 1024 * 1024;
  const std::size_t per_set = wanted / 256;
  for (int s = 0; s < 256; ++s) {
    BlockSet set{"set " + std::to_string(s), {}};
    std::size_t in_set = 0;
    for (int n = 0; in_set < per_set; ++n) {
      std::string text = "10." + std::to_string(s) + "." + std::to_string(n / 250 % 256) + "." +
                         std::to_string(n % 250 + 1) + " host-" + std::to_string(n) + ".set-" +
                         std::to_string(s) + ".example.test alias-" + std::to_string(n);
      in_set += text.size();
      set.lines.push_back(BlockLine{std::move(text), n % 3 != 0});
    }
    octets += in_set;
    sets.push_back(std::move(set));
  }
  benchmark::DoNotOptimize(octets);
  return sets;
}

std::string make_outside(int scale) {
  std::string text;
  const int lines = 100'000 * scale;
  for (int i = 0; i < lines; ++i) {
    text += "192.168." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + " outside-" +
            std::to_string(i) + ".lan # kept as it is\n";
  }
  return text;
}

struct Fixture {
  std::vector<BlockSet> sets;
  std::string file;  // the outside lines with the block already rendered in
};

const Fixture& fixture(int scale) {
  static Fixture fixtures[2];
  Fixture& f = fixtures[scale == 1 ? 0 : 1];
  if (f.file.empty()) {
    f.sets = make_sets(scale);
    const std::string outside = make_outside(scale);
    f.file = ManagedFile::read(outside)->render(f.sets);
  }
  return f;
}

void BM_Read(benchmark::State& state) {
  const auto& f = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto file = ManagedFile::read(f.file);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
  state.counters["file_octets"] = static_cast<double>(f.file.size());
}

void BM_Render(benchmark::State& state) {
  const auto& f = fixture(static_cast<int>(state.range(0)));
  const auto file = ManagedFile::read(f.file);
  for (auto _ : state) {
    auto text = file->render(f.sets);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
  state.counters["file_octets"] = static_cast<double>(f.file.size());
}

// The block alone, so that copying the outside text does not hide the cost
// of building the block.
void BM_RenderBlockOnly(benchmark::State& state) {
  const auto& f = fixture(static_cast<int>(state.range(0)));
  const auto file = ManagedFile::read("");
  std::size_t octets = 0;
  for (auto _ : state) {
    auto text = file->render(f.sets);
    octets = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * octets));
  state.counters["block_octets"] = static_cast<double>(octets);
}

void BM_Sets(benchmark::State& state) {
  const auto& f = fixture(static_cast<int>(state.range(0)));
  const auto file = ManagedFile::read(f.file);
  for (auto _ : state) {
    auto sets = file->sets();
    benchmark::DoNotOptimize(sets);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file->block->size()));
}

}  // namespace

BENCHMARK(BM_Read)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RenderBlockOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sets)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
