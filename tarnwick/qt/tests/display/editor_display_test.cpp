// The real application's editor on a virtual display with a window manager,
// opened from the status item's menu: Control+A then Control+C in a line's
// field puts its text on the clipboard; a click from the Name field into a
// line's field and the keys typed after it land in that line; a line
// dragged by its grip onto another set's row with the real pointer moves
// it there in the sets file on disk; closed by the window manager, it opens
// again.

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

std::vector<std::string> texts_of(const hosts_config::ConfiguredSet& set) {
  std::vector<std::string> texts;
  for (const auto& line : set.lines) texts.push_back(line.text);
  return texts;
}

TEST(EditorDisplay, ClipboardKeysAClickIntoAnotherFieldAndADragOntoAnotherSet) {
  const OnDisplay display;
  ASSERT_NO_FATAL_FAILURE(display.run({"/bin/sh", EDITOR_DISPLAY_SCRIPT, TARNWICK_PROGRAM, TEST_TOOLS}));
  const fs::path out = display.out();

  EXPECT_EQ(read_file(out / "clipboard"), "127.0.0.1 api.example.test");

  const auto typed = hosts_config::Configuration::read_from(out / "sets-typed");
  ASSERT_TRUE(typed) << read_file(out / "sets-typed");
  ASSERT_EQ(typed->sets.size(), 2u);
  EXPECT_EQ(typed->sets[0].name, "Dev-x");
  EXPECT_EQ(texts_of(typed->sets[0]),
            (std::vector<std::string>{"127.0.0.1 api.example.test",
                                      "10.0.0.14 db.example.test extra.example.test"}));

  const auto moved = hosts_config::Configuration::read_from(out / "sets-moved");
  ASSERT_TRUE(moved) << read_file(out / "sets-moved");
  ASSERT_EQ(moved->sets.size(), 2u);
  EXPECT_EQ(texts_of(moved->sets[0]),
            (std::vector<std::string>{"10.0.0.14 db.example.test extra.example.test"}));
  EXPECT_EQ(texts_of(moved->sets[1]),
            (std::vector<std::string>{"203.0.113.7 shop.example.test", "127.0.0.1 api.example.test"}));
  EXPECT_FALSE(moved->sets[1].lines[1].on) << "the moved line keeps its flag";

  // Opened, closed by the window manager, opened again.
  const std::string journal = read_file(out / "tarnwick.log");
  const auto closed = journal.find("Z the editor closed; anything waiting was written: true\n");
  ASSERT_NE(closed, std::string::npos) << journal;
  EXPECT_LT(journal.find("Z the editor opened\n"), closed) << journal;
  EXPECT_NE(journal.find("Z the editor opened\n", closed), std::string::npos) << journal;
}

}  // namespace
}  // namespace tarnwick_display
