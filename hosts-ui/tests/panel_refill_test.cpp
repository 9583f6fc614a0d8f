/*
 * Runs one PanelRefill through a chain of edits to a configuration and compares it, after each
 * edit, with a fresh fill of a new window. The refill and its window live through the whole chain,
 * so anything stale that the refill carries over from an earlier round shows up as a difference
 * between the two logs.
 */
#include "hosts_ui/panel_refill.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts_ui/panel_window.hpp"
#include "hosts_ui_testing/recording_panel.hpp"

namespace {

using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
using hosts_core::block::BlockLine;
using hosts_ui::panel::Panel;
using hosts_ui_testing::RecordingPanel;
using hosts_ui_testing::written;

// Mixes lines that are on and off, an unnamed set and a blank line, so the edits can turn a blank
// line into a row and a row into a blank one.
Configuration three_sets() {
  return Configuration::of({
      ConfiguredSet{
          "Work", {BlockLine::enabled("127.0.0.1 api.test"), BlockLine::disabled("10.0.0.1 db.test")}, 1},
      ConfiguredSet{"", {BlockLine::disabled(""), BlockLine::enabled("::1 local.test")}, 2},
      ConfiguredSet{"Home", {BlockLine::enabled("192.168.1.2 nas.test")}, 3},
  });
}

struct Edit {
  const char* what;
  std::function<void(Configuration&)> make;
};

// Each edit follows the ones above it; after each, the kept refill gives the
// window what a fill from scratch gives it.
TEST(PanelRefill, GivesTheWindowWhatAWholeFillGivesItAfterEveryEdit) {
  const Edit edits[] = {
      {"nothing changed", [](Configuration&) {}},
      {"a letter typed", [](Configuration& c) { c.sets[0].change_entry(0, "127.0.0.1 api.testx"); }},
      {"the letter taken back", [](Configuration& c) { c.sets[0].change_entry(0, "127.0.0.1 api.test"); }},
      {"a line emptied out of its row", [](Configuration& c) { c.sets[0].change_entry(1, "  "); }},
      {"a blank line given text", [](Configuration& c) { c.sets[1].change_entry(0, "10.1.1.1 back.test"); }},
      {"a line broken in two",
       [](Configuration& c) { c.sets[2].change_entry(0, "1.2.3.4 a.test\n5.6.7.8 b.test"); }},
      {"a line switched on", [](Configuration& c) { c.sets[0].lines[1].on = true; }},
      {"every line of a set switched off", [](Configuration& c) { c.sets[2].lines[0].on = false; }},
      {"a set named", [](Configuration& c) { c.rename(2, "Unnamed no more"); }},
      {"a line added", [](Configuration& c) { c.sets[1].add_entry("::2 two.test"); }},
      {"a line removed", [](Configuration& c) { c.sets[0].remove_entry(0); }},
      {"a line moved within its set", [](Configuration& c) { c.sets[1].move_entry_to(2, 0); }},
      {"a line moved to another set", [](Configuration& c) { c.move_entry_between(2, 0, 3); }},
      {"two sets swapped", [](Configuration& c) { c.move_set_to(0, 2); }},
      {"a set added", [](Configuration& c) { c.add("New"); }},
      {"a line in the new set", [](Configuration& c) { c.sets[3].add_entry("127.0.0.9 new.test"); }},
      {"a set removed", [](Configuration& c) { c.remove(4); }},
      {"every set removed", [](Configuration& c) { c.sets.clear(); }},
      {"a set after none", [](Configuration& c) { c.add("Again"); }},
  };
  Configuration configuration = three_sets();
  hosts_ui::window::PanelRefill refill;
  RecordingPanel kept;
  for (const auto& edit : edits) {
    edit.make(configuration);
    // New in each round, so the yardstick never depends on an earlier edit.
    RecordingPanel whole;
    hosts_ui::window::fill(whole, Panel::of(configuration.as_sets()));
    // Drops the log of the previous round; without this the kept log would grow and never match.
    kept.forget();
    refill.fill(kept, configuration.sets);
    // Comparing logs checks values, order and number of writes. Even when nothing changed, the
    // refill has to write everything a whole fill writes.
    EXPECT_EQ(kept.log, whole.log) << edit.what << "\n"
                                   << written(kept.log) << "\nrather than\n"
                                   << written(whole.log);
  }
}

}  // namespace
