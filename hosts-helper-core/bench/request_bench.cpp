// What the helper spends on one apply request: decoding its bytes, checking
// its sets and rendering them into a large hosts file, beside a plain copy
// of the same bytes as the floor. Each step is measured at the largest
// request the helper accepts and at ten times that, to show it is linear.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_helper_core/check.hpp"
#include "hosts_ipc/codec.hpp"

namespace {

using hosts_helper_core::check::helper_limits;
using hosts_helper_core::check::Limits;

constexpr std::size_t largest_sets = 256;
constexpr std::size_t octets_per_set = helper_limits.request_octets / largest_sets;  // 4096
constexpr std::size_t outside_lines = 100'000;

// One set whose name and line texts, each with its line end, add up to
// exactly octets_per_set: entries with names of their own, every fourth one
// switched off, and a comment that takes up the rest.
hosts_ipc::WireSet make_set(std::size_t index) {
  hosts_ipc::WireSet set{fmt::format("set {:05}", index), {}};
  std::size_t left = octets_per_set - set.name.size();
  for (std::size_t n = 0;; ++n) {
    auto text = fmt::format("10.{}.{}.{} h{}.s{}.example.test", index % 256, n / 256, n % 256, n, index);
    if (text.size() + 1 + 3 > left) break;  // leave room for the closing comment
    left -= text.size() + 1;
    set.lines.push_back({std::move(text), n % 4 != 3});
  }
  std::string comment(left - 1, 'c');
  comment.front() = '#';
  set.lines.push_back({std::move(comment), true});
  return set;
}

std::vector<hosts_ipc::WireSet> make_sets(std::size_t count) {
  std::vector<hosts_ipc::WireSet> sets;
  for (std::size_t i = 0; i < count; ++i) sets.push_back(make_set(i));
  return sets;
}

Limits scaled(std::size_t factor) {
  return {.request_octets = helper_limits.request_octets * factor,
          .sets = helper_limits.sets * factor,
          .name_octets = helper_limits.name_octets};
}

// A hosts file of many lines outside the block, with an old block at its end.
std::string make_hosts_file(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += fmt::format("10.{}.{}.{} outside-{}.example.org\n", i / 65536 % 256, i / 256 % 256, i % 256, i);
  }
  text += fmt::format("\n{}\n{}old\n10.0.0.1 old.test\n{}\n", hosts_core::markup::opening_marker,
                      hosts_core::markup::set_header_prefix, hosts_core::markup::closing_marker);
  return text;
}

std::vector<hosts_core::block::BlockSet> checked(const std::vector<hosts_ipc::WireSet>& sets,
                                                 const Limits& limits) {
  auto result = hosts_helper_core::check::check(sets, limits);
  if (!result) std::abort();
  return std::move(*result);
}

void Copy(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto bytes = hosts_ipc::encode_request(hosts_ipc::Apply{make_sets(largest_sets * factor)});
  for (auto _ : state) {
    hosts_ipc::Bytes copy(bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The same request copied as a decoded value: every text allocated and
// copied, with nothing to check. The floor for any decoder into this shape.
void CopyDecoded(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const hosts_ipc::Request request = hosts_ipc::Apply{make_sets(largest_sets * factor)};
  const auto octets = hosts_ipc::encode_request(request).size();
  for (auto _ : state) {
    hosts_ipc::Request copy(request);
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * octets));
}

void Decode(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto bytes = hosts_ipc::encode_request(hosts_ipc::Apply{make_sets(largest_sets * factor)});
  for (auto _ : state) {
    auto request = hosts_ipc::decode_request(bytes);
    if (!request) std::abort();
    benchmark::DoNotOptimize(request);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// At ten times the sets the helper's own limits refuse at once, so the
// larger run uses limits scaled with it to measure the full check.
void Check(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto sets = make_sets(largest_sets * factor);
  const auto limits = scaled(factor);
  for (auto _ : state) {
    auto result = hosts_helper_core::check::check(sets, limits);
    if (!result) std::abort();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * limits.request_octets));
}

void Render(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto sets = checked(make_sets(largest_sets * factor), scaled(factor));
  const auto text = make_hosts_file(outside_lines * factor);
  const auto file = hosts_core::block::ManagedFile::read(text);
  if (!file) std::abort();
  for (auto _ : state) {
    auto rendered = file->render(sets);
    benchmark::DoNotOptimize(rendered.data());
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (text.size() + scaled(factor).request_octets)));
}

// The outside text copied into a fresh string as large as the rendered
// file: the floor for any render that returns a new text. At ten times the
// size the string no longer comes from memory the allocator keeps, so each
// run pays for fresh pages too.
void CopyFile(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto sets = checked(make_sets(largest_sets * factor), scaled(factor));
  const auto text = make_hosts_file(outside_lines * factor);
  const auto file = hosts_core::block::ManagedFile::read(text);
  if (!file) std::abort();
  const auto size = file->render(sets).size();
  for (auto _ : state) {
    std::string copy;
    copy.reserve(size);
    copy += text;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (text.size() + scaled(factor).request_octets)));
}

// What the helper does with the largest request it accepts, once the bytes
// are decoded: check it, then render the new file.
void CheckAndRender(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto sets = make_sets(largest_sets * factor);
  const auto limits = scaled(factor);
  const auto text = make_hosts_file(outside_lines * factor);
  const auto file = hosts_core::block::ManagedFile::read(text);
  if (!file) std::abort();
  for (auto _ : state) {
    auto result = hosts_helper_core::check::check(sets, limits);
    if (!result) std::abort();
    auto rendered = file->render(*result);
    benchmark::DoNotOptimize(rendered.data());
  }
}

void DecodeAndCheck(benchmark::State& state) {
  const auto factor = static_cast<std::size_t>(state.range(0));
  const auto bytes = hosts_ipc::encode_request(hosts_ipc::Apply{make_sets(largest_sets * factor)});
  const auto limits = scaled(factor);
  for (auto _ : state) {
    auto request = hosts_ipc::decode_request(bytes);
    if (!request) std::abort();
    auto result = hosts_helper_core::check::check(std::get<hosts_ipc::Apply>(*request).sets, limits);
    if (!result) std::abort();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(Copy)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyDecoded)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Check)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Render)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFile)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAndRender)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndCheck)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
