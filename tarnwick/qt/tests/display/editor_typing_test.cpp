// The real application's editor on a virtual display with a window manager,
// typed in with the real keyboard and pointer: whatever the person does
// after typing in a line's field or the Name field (leaves it by Tab or by a
// click, presses a switch, "+ Add entry", "−", a grip, "+ New set", Undo,
// chooses another set, goes to another window, closes the editor or quits
// from the status item's menu or the panel), what was typed is in the sets
// file afterwards, and the next keys land where the person left the cursor.
// A write that fails is told, and the next change writes it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/on_display.hpp"
#include "hosts_config/configuration.hpp"

namespace tarnwick_display {
namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;

const std::string kFirstLine = "127.0.0.1 api.example.test";
const std::string kSecondLine = "10.0.0.14 db.example.test";

hosts_config::Configuration sets_in(const fs::path& file) {
  auto read = hosts_config::Configuration::read_from(file);
  if (!read) ADD_FAILURE() << read_file(file);
  return read ? std::move(*read) : hosts_config::Configuration{};
}

std::vector<std::string> texts_of(const hosts_config::ConfiguredSet& set) {
  std::vector<std::string> texts;
  for (const auto& line : set.lines) texts.push_back(line.text);
  return texts;
}

void run_roads(const OnDisplay& display, const std::string& roads) {
  display.run({"/bin/sh", EDITOR_TYPING_SCRIPT, roads, TARNWICK_PROGRAM, TEST_TOOLS});
}

TEST(EditorTyping, WhatIsTypedReachesTheFileWhateverComesNextAndTheKeysLandWhereTheCursorWas) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(run_roads(display, "roads"));
  const fs::path out = display.out();

  // A drag selection started in a line entered from the Name field selects
  // where it was dragged; Control+C copies exactly it, and the next key
  // replaces it.
  const std::string copied = read_file(out / "clipboard");
  ASSERT_FALSE(copied.empty());
  ASSERT_LT(copied.size(), kFirstLine.size());
  const auto from = kFirstLine.find(copied);
  ASSERT_NE(from, std::string::npos) << copied;
  const auto selected = sets_in(out / "sets-selected");
  ASSERT_EQ(selected.sets.size(), 2u);
  EXPECT_EQ(selected.sets[0].name, "Dev-s");
  EXPECT_EQ(selected.sets[0].lines.at(0).text,
            kFirstLine.substr(0, from) + "X" + kFirstLine.substr(from + copied.size()))
      << "after copying " << copied;

  // Control+X cut the two characters selected and nothing where nothing was.
  EXPECT_EQ(read_file(out / "cut-clipboard"), "0.");
  const auto cut = sets_in(out / "sets-cut");
  ASSERT_EQ(cut.sets.size(), 2u);
  EXPECT_EQ(cut.sets[0].lines.at(1).text, "10.0.14 db.example.test");

  // Tab from a line into the next: the keys land at that field's cursor.
  const auto tabbed = sets_in(out / "sets-tabbed");
  ASSERT_EQ(tabbed.sets.size(), 2u);
  EXPECT_TRUE(tabbed.sets[0].lines.at(0).text.ends_with(" l1.test"));
  EXPECT_EQ(tabbed.sets[0].lines.at(1).text, "10.0.14 db.example.testtabbed-");

  // Every road kept what was typed before it; back from another window the
  // keys went on where they had stopped.
  const auto roads = sets_in(out / "sets-roads");
  ASSERT_EQ(roads.sets.size(), 4u);
  EXPECT_EQ(roads.sets[0].name, "Dev-s-n1-n2-n4-n5-n6-n7-n8-n9-n10-back-n11");
  std::string all;
  for (const auto& text : texts_of(roads.sets[0])) all += text + "\n";
  for (const char* typed : {" l1.test", " l2.test", " l3.test", " l4.test", " l5.test", " l6.test", " l7.test",
                            " l8.test", " l9.test", " l10.test back.test", " l11.test"}) {
    EXPECT_NE(all.find(typed), std::string::npos) << typed << " in\n" << all;
  }
  const std::string journal = read_file(out / "tarnwick.log");
  EXPECT_NE(journal.find("Z the editor closed; anything waiting was written: true\n"), std::string::npos)
      << journal;
}

TEST(EditorTyping, KeysAfterAGripOrARemovalGoOnIntoTheirLineAndAfterAnotherSetIntoNone) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(run_roads(display, "rows"));
  const fs::path out = display.out();
  const auto sets = sets_in(out / "sets");
  ASSERT_EQ(sets.sets.size(), 2u);
  EXPECT_EQ(sets.sets[0].name, "Dev");
  EXPECT_EQ(texts_of(sets.sets[0]), std::vector<std::string>{kFirstLine + " r1 r2 r3 r4 r5"});
  EXPECT_EQ(sets.sets[1].name, "Staging");
  EXPECT_EQ(read_file(out / "sets").find("r6"), std::string::npos) << read_file(out / "sets");
}

TEST(EditorTyping, QuittingFromTheMenuAfterChoosingAnotherSetKeepsBothTypings) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(run_roads(display, "quit-menu"));
  const auto sets = sets_in(display.out() / "sets");
  ASSERT_EQ(sets.sets.size(), 2u);
  EXPECT_EQ(texts_of(sets.sets[0]), (std::vector<std::string>{kFirstLine + " q1.test", kSecondLine}));
  EXPECT_EQ(sets.sets[1].name, "Staging-q2");
}

TEST(EditorTyping, AFailedWriteIsToldAndRepeatedAndQuittingFromThePanelKeepsTheTyping) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(run_roads(display, "quit-panel"));
  const auto sets = sets_in(display.out() / "sets");
  ASSERT_EQ(sets.sets.size(), 2u);
  EXPECT_EQ(sets.sets[0].name, "Dev-p1");
  // The line typed while the write failed, the keys after Tab in the next
  // line, then the typing the panel's Quit found waiting.
  EXPECT_EQ(texts_of(sets.sets[0]),
            (std::vector<std::string>{kFirstLine + " f1.test", kSecondLine + "f2 p2.test"}));
}

}  // namespace
}  // namespace tarnwick_display
