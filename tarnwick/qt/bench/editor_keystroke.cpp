// One keystroke in a line's field of the real editor, from the key to the
// next rendered frame of the editor and of the refilled panel: the field's
// report, the change to the configuration, the set rows and conflicts
// recomputed and shown, the panel refilled, and both windows drawn. The
// move from one line field into the next, which refills the whole editor,
// and the choice of another set, which shows its lines in the rows kept.
// With 20 sets of 20 lines and with 256 sets of 120 lines. scripts/bench
// runs it under the offscreen platform with the tests' fonts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <optional>
#include <string>

#include "hosts_testing/testing.hpp"
#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "tarnwick/editor_shell.hpp"

namespace {

using hosts_core::block::BlockLine;

hosts_config::Configuration sets_of(std::size_t set_count, std::size_t lines) {
  std::vector<hosts_config::ConfiguredSet> sets;
  for (std::size_t s = 0; s < set_count; ++s) {
    hosts_config::ConfiguredSet set{"Set " + std::to_string(s), {}, s + 1};
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t n = s * lines + line;
      set.lines.push_back(BlockLine{"10." + std::to_string(n / 65536 % 256) + "." +
                                        std::to_string(n / 256 % 256) + "." + std::to_string(n % 256) +
                                        " host-" + std::to_string(n) + ".example.test",
                                    line % 4 == 0});
    }
    sets.push_back(std::move(set));
  }
  return hosts_config::Configuration::of(std::move(sets));
}

QQuickWindow* quick_window_of(hosts_ui::window::PlatformWindow& window) {
  return dynamic_cast<hosts_ui_qt::QuickPlatformWindow&>(window).quick_window();
}

QQuickItem* find(QQuickItem* from, const QString& name) {
  if (from == nullptr) return nullptr;
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems()) {
    if (QQuickItem* found = find(child, name)) return found;
  }
  return nullptr;
}

void key(QQuickWindow* window, Qt::Key code, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  QCoreApplication::sendEvent(window, &press);
  QCoreApplication::sendEvent(window, &release);
}

// The line field of the line row at `row`.
QQuickItem* line_field(QQuickItem* from, int row) {
  if (from == nullptr) return nullptr;
  if (from->objectName() == QLatin1String("entry_row") && from->property("index").toInt() == row)
    return find(from, "entry_field");
  for (QQuickItem* child : from->childItems()) {
    if (QQuickItem* found = line_field(child, row)) return found;
  }
  return nullptr;
}

// Both windows open on a configuration of `set_count` sets of `lines`
// lines, the middle set chosen, in a home of its own: the journal and the
// sets file are never the person's.
struct Opened {
  hosts_testing::TempHome home;
  std::shared_ptr<hosts_ui::window::PanelWindow> panel;
  std::optional<tarnwick::Around> around;
  std::shared_ptr<tarnwick::EditorSlot> slot = std::make_shared<tarnwick::EditorSlot>();
  QQuickWindow* editor_window = nullptr;
  QQuickWindow* panel_window = nullptr;

  // Opens both windows with the benchmark's sets and lines; false, with the
  // run skipped and the reason said, when a window would not open.
  bool open_for(benchmark::State& state) {
    const auto failed =
        open(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    if (!failed.empty()) state.SkipWithError(failed.c_str());
    // The first frame of a window draws every row for the first time; that
    // is the opening's cost, not a step's.
    if (failed.empty()) draw_both();
    return failed.empty();
  }

  // Empty with the reason when a window would not open.
  std::string open(std::size_t set_count, std::size_t lines) {
    auto made = hosts_ui_qt::make_panel();
    if (!made) return made.error().text;
    panel = std::move(*made);
    panel->set_window_width(320);
    (void)panel->show();
    around.emplace(
        std::make_shared<tarnwick::Configured>(hosts_config::Editing::held(sets_of(set_count, lines))),
        tarnwick::PanelHandle(panel, nullptr, tarnwick::PanelCells{}), nullptr);
    slot->chosen = set_count / 2 + 1;
    tarnwick::open_editor(slot, *around, {hosts_ui_qt::make_editor, [] { return false; }});
    const auto editor = tarnwick::editor_in(*slot);
    if (!editor) return "the editor did not open";
    editor_window = quick_window_of(editor->window());
    panel_window = quick_window_of(panel->window());
    QCoreApplication::processEvents();
    return {};
  }

  const hosts_config::Configuration& configuration() const {
    return std::get<hosts_config::Editing>(*around->configuration).configuration;
  }

  void draw_both() const {
    const QImage drawn = editor_window->grabWindow();
    const QImage refilled = panel_window->grabWindow();
    benchmark::DoNotOptimize(drawn.constBits());
    benchmark::DoNotOptimize(refilled.constBits());
  }
};

void KeystrokeToFrame(benchmark::State& state) {
  const auto set_count = static_cast<std::size_t>(state.range(0));
  const auto lines = static_cast<std::size_t>(state.range(1));
  Opened opened;
  if (!opened.open_for(state)) return;
  QQuickItem* field = line_field(opened.editor_window->contentItem(), 0);
  if (field == nullptr) {
    state.SkipWithError("no line field");
    return;
  }
  QMetaObject::invokeMethod(field, "take_focus", Q_ARG(QVariant, 1000));
  QCoreApplication::processEvents();

  const std::string before = opened.configuration().by_id(*opened.slot->chosen)->lines[0].text;
  bool typed = false;
  for (auto _ : state) {
    // A letter, then its removal: every key is an edit, and the line stays short.
    if (typed) {
      key(opened.editor_window, Qt::Key_Backspace, {});
    } else {
      key(opened.editor_window, Qt::Key_X, QStringLiteral("x"));
    }
    typed = !typed;
    opened.draw_both();
  }
  const std::string after = opened.configuration().by_id(*opened.slot->chosen)->lines[0].text;
  if (after != (typed ? before + "x" : before)) state.SkipWithError("the keys did not reach the line");
  state.counters["lines"] = static_cast<double>(set_count * lines);
}
BENCHMARK(KeystrokeToFrame)->Args({20, 20})->Args({256, 120})->Unit(benchmark::kMillisecond);

// From one line field into the next: the field left settles, the whole
// editor and the panel are refilled, the field just taken keeps the focus
// in its kept row, and both windows are drawn.
void LeavingAFieldToFrame(benchmark::State& state) {
  const auto set_count = static_cast<std::size_t>(state.range(0));
  const auto lines = static_cast<std::size_t>(state.range(1));
  Opened opened;
  if (!opened.open_for(state)) return;
  int row = 0;
  for (auto _ : state) {
    row = 1 - row;
    QQuickItem* field = line_field(opened.editor_window->contentItem(), row);
    if (field == nullptr) {
      state.SkipWithError("no line field");
      return;
    }
    QMetaObject::invokeMethod(field, "take_focus", Q_ARG(QVariant, 0));
    // The field left reports once the focus has moved; the refill follows.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    opened.draw_both();
  }
  const QQuickItem* focused = opened.editor_window->activeFocusItem();
  const QQuickItem* field = line_field(opened.editor_window->contentItem(), row);
  if (field == nullptr || focused == nullptr || !field->isAncestorOf(focused))
    state.SkipWithError("the focus did not come back to the field taken");
  state.counters["lines"] = static_cast<double>(set_count * lines);
}
BENCHMARK(LeavingAFieldToFrame)->Args({20, 20})->Args({256, 120})->Unit(benchmark::kMillisecond);

// Another set chosen, as its row's click reports it: the whole editor and
// the panel are refilled, the line rows show the other set's lines, and
// both windows are drawn.
void ChoosingASetToFrame(benchmark::State& state) {
  const auto set_count = static_cast<std::size_t>(state.range(0));
  const auto lines = static_cast<std::size_t>(state.range(1));
  Opened opened;
  if (!opened.open_for(state)) return;
  const std::uint64_t first = *opened.slot->chosen;
  std::uint64_t chosen = first;
  for (auto _ : state) {
    chosen = chosen == first ? first + 1 : first;
    QMetaObject::invokeMethod(opened.editor_window, "set_chosen", Q_ARG(int, static_cast<int>(chosen)));
    opened.draw_both();
  }
  QQuickItem* field = line_field(opened.editor_window->contentItem(), 0);
  const auto* set = opened.configuration().by_id(chosen);
  if (opened.slot->chosen != chosen || field == nullptr || set == nullptr ||
      field->property("text").toString().toStdString() != set->lines[0].text)
    state.SkipWithError("the other set's lines were not shown");
  state.counters["lines"] = static_cast<double>(set_count * lines);
}
BENCHMARK(ChoosingASetToFrame)->Args({20, 20})->Args({256, 120})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
