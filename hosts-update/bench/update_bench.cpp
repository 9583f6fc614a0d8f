// Downloading a large file from a loopback HTTPS server keeps memory small,
// and unpacking a bundle costs a few times a plain copy of its bytes.

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>

#include "hosts_update/testing/tls_server.hpp"
#include "hosts_update/testing/zip_builder.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/fetch.hpp"
#include "hosts_update/unpack.hpp"

namespace {

namespace fs = std::filesystem;
using namespace hosts_update;

// A field of /proc/self/status in MiB: VmRSS now, VmHWM the peak since reset.
double status_mib(std::string_view field) {
  // Opened afresh for each call, so that the figures are those of the moment.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) {
      // The field is passed with its colon, so the extra one skips the tab after it. The kernel
      // gives the number in units of 1024 bytes: 20480 comes back as 20 MiB.
      std::istringstream words(line.substr(field.size() + 1));
      double kib = 0;
      words >> kib;
      return kib / 1024.0;
    }
  }
  // Reached when no line starts with the field; a real size is never negative.
  return -1;
}

void reset_peak() {
  // On Linux, writing 5 here sets VmHWM back to the current resident size. The stream is a
  // temporary, so it is flushed and closed at the end of the statement, before the caller goes on.
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_Download200MiB(benchmark::State& state) {
  fetch::prepare();
  const std::string host(check::feed_host);
  auto authority = hosts_update_testing::make_authority({host});
  hosts_testing::TempDir dir;
  hosts_testing::write_file(dir / "authority.pem", authority.authority_pem);
  hosts_update_testing::TlsServer server(authority, [](const std::string&) {
    hosts_update_testing::Reply reply;
    // The body is exactly as long as the limit, the largest size still expected to succeed, and is
    // generated by the server instead of being held in a file.
    reply.generated = fetch::file_limit;
    return reply;
  });
  fetch::Options options;
  options.authorities = dir / "authority.pem";
  // Sends the feed's host name to the local server's port, so the URL and the certificate keep the
  // real name while the traffic stays on this machine.
  options.routes = {{host, 443, "127.0.0.1", server.port()}};
  fetch::Wire wire(options);

  // Taken once the server and the wire exist, so their set-up is not counted as growth. The server
  // runs in this same process, so what it uses while sending is counted.
  double before = status_mib("VmRSS:");
  double peak_growth = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    reset_peak();
    auto written = wire.file("https://" + host + "/big.zip", dir / "big.zip", std::chrono::seconds(300));
    if (!written || *written != fetch::file_limit) state.SkipWithError("the download failed");
    // SkipWithError does not leave the loop body by itself, so this line also runs after a failure
    // and must not dereference an empty result.
    bytes += written.value_or(0);
    // Keeps the worst iteration; the peak is reset at the start of each one.
    peak_growth = std::max(peak_growth, status_mib("VmHWM:") - before);
    fs::remove(dir / "big.zip");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_peak_growth_MiB"] = peak_growth;
  state.counters["rss_after_MiB"] = status_mib("VmRSS:");
}
BENCHMARK(BM_Download200MiB)->Unit(benchmark::kMillisecond)->Iterations(2);

// A bundle of 100 MiB in 200 files of 512 KiB, half random and half
// repeated, so that deflate has work of both kinds.
struct Bundle {
  // Declared first because the three paths below are built from it, and members are initialised in
  // the order of declaration.
  hosts_testing::TempDir dir;
  fs::path folder = dir / "source" / "Big.app";
  fs::path deflated = dir / "deflated.zip";
  fs::path stored = dir / "stored.zip";
  std::uint64_t size = 0;

  Bundle() {
    // A fixed seed gives the same bytes in every run, so the results can be compared.
    std::mt19937_64 random(7);
    std::vector<hosts_update_testing::ZipEntry> entries = {hosts_update_testing::unix_folder("Big.app/")};
    for (int i = 0; i < 200; ++i) {
      std::string data(512 * 1024, '\0');
      for (std::size_t j = 0; j < data.size(); ++j) {
        // The first 262144 bytes of each file are random and hardly shrink; the rest repeats the
        // letters a to m.
        data[j] = j < data.size() / 2 ? static_cast<char>(random()) : static_cast<char>('a' + j % 13);
      }
      std::string name = "Big.app/Contents/Resources/part" + std::to_string(i);
      fs::create_directories((dir / "source" / name).parent_path());
      hosts_testing::write_file(dir / "source" / name, data);
      // Has to come before the move below, which gives the data away. The sum is 200 times 524288,
      // or 104857600 bytes.
      size += data.size();
      entries.push_back(hosts_update_testing::unix_file(name, std::move(data), 0100644));
    }
    hosts_update_testing::make_zip(deflated, entries);
    // The same entries are written twice, first deflated and then stored, so the two archives
    // differ only in compression.
    for (auto& entry : entries) entry.stored = true;
    hosts_update_testing::make_zip(stored, entries);
  }
};

// Built at the first call and then shared by the three benchmarks. They all call it before their
// timed loop, so the building is not measured.
Bundle& bundle() {
  static Bundle made;
  return made;
}

void unpack_each_time(benchmark::State& state, const fs::path& archive) {
  auto& made = bundle();
  for (auto _ : state) {
    fs::path into = made.dir / "opened";
    auto result = unpack::unpack(archive, into);
    if (!result) state.SkipWithError("the unpacking failed");
    state.PauseTiming();
    // Each round starts without the target folder, and removing it is kept out of the measured
    // time.
    fs::remove_all(into);
    state.ResumeTiming();
  }
  // Counts the unpacked bytes, not the size of the archive, so the rates of both archives and of
  // the plain copy can be compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * made.size));
}

void BM_Unpack100MiBDeflated(benchmark::State& state) {
  unpack_each_time(state, bundle().deflated);
}
void BM_Unpack100MiBStored(benchmark::State& state) {
  unpack_each_time(state, bundle().stored);
}

void BM_Copy100MiB(benchmark::State& state) {
  auto& made = bundle();
  for (auto _ : state) {
    fs::path into = made.dir / "copied";
    state.PauseTiming();
    // The copy needs an existing parent for Big.app; creating it is not part of the measured time.
    fs::create_directories(into);
    state.ResumeTiming();
    fs::copy(made.folder, into / "Big.app", fs::copy_options::recursive);
    state.PauseTiming();
    fs::remove_all(into);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * made.size));
}

// The plain copy is the baseline for the two below it, and all three run the same fixed number of
// rounds.
BENCHMARK(BM_Copy100MiB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Unpack100MiBStored)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Unpack100MiBDeflated)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
