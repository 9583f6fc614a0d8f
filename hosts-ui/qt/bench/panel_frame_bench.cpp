// From a list of sets to the panel's next rendered frame: the view model, the
// panel's fill, the layout and the drawing, for 30, 3,000 and 30,000 rows
// (the largest from 256 sets of about 120 lines). scripts/bench runs it under
// the offscreen platform with the tests' fonts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QQuickWindow>
#include <string>
#include <vector>

#include "hosts_ui/panel.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

// `set_count` sets whose names and non-blank lines make `rows` rows; every
// twentieth line of a set is blank and makes none.
std::vector<BlockSet> sets_for(std::size_t rows, std::size_t set_count) {
  std::vector<BlockSet> sets(set_count);
  for (std::size_t s = 0; s < set_count; ++s) sets[s].name = "Set " + std::to_string(s);
  for (std::size_t line = 0; line + set_count < rows; ++line) {
    BlockSet& set = sets[line % set_count];
    if (set.lines.size() % 20 == 19) set.lines.push_back(BlockLine::enabled(""));
    set.lines.push_back(BlockLine{"10.2." + std::to_string(line / 256 % 256) + "." +
                                      std::to_string(line % 256) + " host-" + std::to_string(line) +
                                      ".example.test",
                                  line % 4 == 0});
  }
  return sets;
}

void SetsToFrame(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto sets = sets_for(rows, static_cast<std::size_t>(state.range(1)));
  auto made = hosts_ui_qt::make_panel();
  if (!made) {
    state.SkipWithError(made.error().text.c_str());
    return;
  }
  auto& panel = **made;
  QQuickWindow* window = dynamic_cast<hosts_ui_qt::QuickPlatformWindow&>(panel.window()).quick_window();
  panel.set_window_width(320);
  if (!panel.show()) {
    state.SkipWithError("the panel cannot be shown");
    return;
  }
  QCoreApplication::processEvents();

  const hosts_ui::panel::Panel empty;
  for (auto _ : state) {
    // From an empty panel each time, so every fill lays the list out anew
    // rather than updating rows already on screen.
    state.PauseTiming();
    hosts_ui::window::fill(panel, empty);
    (void)window->grabWindow();
    state.ResumeTiming();

    const auto model = hosts_ui::panel::Panel::of(sets);
    hosts_ui::window::fill(panel, model);
    const QImage frame = window->grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    if (model.rows.size() != rows) state.SkipWithError("wrong number of rows");
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SetsToFrame)->Args({30, 2})->Args({3'000, 25})->Args({30'000, 256})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
