/*
 * Exercises changes to a configuration in memory and their way to disk. The earlier tests edit
 * fresh copies of one small configuration and compare short summaries of it. The later ones drive
 * Editing, whose unsaved flag marks a change that settle or remember still has to write. A write
 * is made to fail by putting a plain file where the data folder belongs, and removing that file
 * lets the next attempt succeed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_config/editing.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::BlockSet;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
using hosts_config::Editing;
namespace fs = std::filesystem;

// Three sets with identifiers 1, 2, 3, named a, b, c, with a line or two.
Configuration three() {
  return Configuration::of({
      ConfiguredSet{"a", {BlockLine{"127.0.0.1 a.test", true}}, 1},
      ConfiguredSet{"b", {BlockLine{"10.0.0.2 b.test", false}, BlockLine{"# b", true}}, 2},
      ConfiguredSet{"c", {}, 3},
  });
}

// Name and identifier of each set run together in order, so three() gives "a1b2c3" and one
// comparison checks both the order and which sets are there.
std::string order(const Configuration& configuration) {
  std::string out;
  for (const auto& set : configuration.sets) out += set.name + std::to_string(set.id);
  return out;
}

// The brackets keep blank texts visible: an empty line that is switched off shows as "[ off]".
std::string texts(const ConfiguredSet& set) {
  std::string out;
  for (const auto& line : set.lines) out += "[" + line.text + (line.on ? " on]" : " off]");
  return out;
}

TEST(Identifiers, AnIdentifierRemovedIsNeverIssuedAgain) {
  Configuration configuration = three();
  ASSERT_TRUE(configuration.remove(3).has_value());
  // The highest identifier, 3, was just removed, and the next one is still 4: the count rests on
  // highest_id and not only on the sets present.
  EXPECT_EQ(configuration.add("d"), 4u);
  ASSERT_TRUE(configuration.remove(4).has_value());
  ASSERT_TRUE(configuration.remove(2).has_value());
  EXPECT_EQ(configuration.add(""), 5u);
  // This reads as set "a" with identifier 1, then the nameless set with identifier 5.
  EXPECT_EQ(order(configuration), "a15");
  EXPECT_EQ(configuration.highest_id, 5u);
  // The count goes on from sets given with larger identifiers, too.
  configuration.sets.push_back(ConfiguredSet{"x", {}, 40});
  // The set with 40 went straight into the vector while highest_id was 5, so add has to look at
  // the sets as well.
  EXPECT_EQ(configuration.add("y"), 41u);
  EXPECT_EQ(Configuration{}.add("first"), 1u);
}

TEST(RemoveAndPutBack, TheSetReturnsToItsPlaceOrTheEnd) {
  Configuration configuration = three();
  EXPECT_FALSE(configuration.remove(9).has_value());
  auto removed = configuration.remove(2);
  ASSERT_TRUE(removed.has_value());
  // The index is kept with the removed set, which is how put_back finds its place between "a" and
  // "c".
  EXPECT_EQ(removed->index, 1u);
  EXPECT_EQ(order(configuration), "a1c3");
  EXPECT_TRUE(configuration.put_back(*removed));
  EXPECT_EQ(configuration, three());

  // Its place is gone: it goes to the end.
  removed = configuration.remove(3);
  // "c" came from index 2. With "b" gone too, one set is left, so index 2 lies past the end and
  // "c" is appended.
  ASSERT_TRUE(configuration.remove(2).has_value());
  EXPECT_TRUE(configuration.put_back(*removed));
  EXPECT_EQ(order(configuration), "a1c3");

  // A set with that identifier exists again: nothing changes.
  const Configuration before = configuration;
  // The identifier alone decides: the name differs and index 0 is a valid place, yet the set is
  // turned away.
  EXPECT_FALSE(configuration.put_back(hosts_config::Removed{ConfiguredSet{"other", {}, 3}, 0}));
  EXPECT_EQ(configuration, before);

  // Putting back never lets a later add reuse the identifier.
  Configuration fresh;
  // Index 5 is past the end of an empty configuration, which is no reason to refuse. The
  // identifier 8 now counts as issued, so the next is 9.
  EXPECT_TRUE(fresh.put_back(hosts_config::Removed{ConfiguredSet{"back", {}, 8}, 5}));
  EXPECT_EQ(fresh.add("next"), 9u);
}

TEST(RenameAndLookup, ByIdentifierOnly) {
  Configuration configuration = three();
  EXPECT_TRUE(configuration.rename(2, ""));
  EXPECT_EQ(configuration.by_id(2)->name, "");
  EXPECT_FALSE(configuration.rename(7, "x"));
  EXPECT_EQ(configuration.by_id(7), nullptr);
  EXPECT_EQ(configuration.by_id_mut(0), nullptr);
  // The pointer leads to the set inside the configuration, not to a copy, so adding, removing or
  // moving sets can make it stale.
  EXPECT_EQ(configuration.by_id(3), &configuration.sets[2]);
}

TEST(RenameAndLookup, APositionFollowsTheSetWhereverItMoves) {
  Configuration configuration = three();
  const struct {
    std::uint64_t id;
    std::optional<std::size_t> at;
  } before[] = {{1, 0}, {2, 1}, {3, 2}, {0, std::nullopt}, {7, std::nullopt}};
  for (const auto& c : before) EXPECT_EQ(configuration.position_of(c.id), c.at) << c.id;
  // The order is now b, c, a: identifiers stay with their sets while the positions change.
  ASSERT_TRUE(configuration.move_set_to(0, 2));
  EXPECT_EQ(configuration.position_of(1), 2u);
  EXPECT_EQ(configuration.position_of(2), 0u);
  // Two sets that share an identifier: the first one is meant.
  const Configuration twice = Configuration::of({ConfiguredSet{"x", {}, 5}, ConfiguredSet{"y", {}, 5}});
  EXPECT_EQ(twice.position_of(5), 0u);
}

TEST(MoveSetTo, EveryEdge) {
  struct Case {
    std::size_t from, to;
    bool moved;
    std::string order;
  };
  // The target is the set's index after the move and is cut down to the last one, so 99 acts as 2.
  // The source is not cut down: 3 is refused. From 2 to 5 becomes 2 to 2, which counts as no move
  // and answers false.
  const Case cases[] = {
      {0, 99, true, "b2c3a1"}, {0, 2, true, "b2c3a1"},  {2, 0, true, "c3a1b2"},  {1, 2, true, "a1c3b2"},
      {2, 5, false, "a1b2c3"}, {3, 0, false, "a1b2c3"}, {1, 1, false, "a1b2c3"}, {0, 0, false, "a1b2c3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    Configuration configuration = three();
    EXPECT_EQ(configuration.move_set_to(c.from, c.to), c.moved);
    EXPECT_EQ(order(configuration), c.order);
  }
  // With no sets, index 0 is already past the end, and there is no last index to cut the target
  // down to.
  Configuration empty;
  EXPECT_FALSE(empty.move_set_to(0, 0));
}

TEST(MoveEntryBetween, AppendsTheLineWithItsFlag) {
  Configuration configuration = three();
  // The arguments are the source set's identifier, the line's index in it, and the target set's
  // identifier.
  EXPECT_TRUE(configuration.move_entry_between(2, 0, 1));
  EXPECT_EQ(texts(*configuration.by_id(1)), "[127.0.0.1 a.test on][10.0.0.2 b.test off]");
  EXPECT_EQ(texts(*configuration.by_id(2)), "[# b on]");
  EXPECT_TRUE(configuration.move_entry_between(1, 0, 3));
  EXPECT_EQ(texts(*configuration.by_id(3)), "[127.0.0.1 a.test on]");

  // Set 2 has one line left, so index 0 is valid in it and 1 is not. A refused move must not take
  // the line out of its source, which the comparison at the end would show.
  const Configuration before = configuration;
  EXPECT_FALSE(configuration.move_entry_between(2, 0, 2));  // the same set, a valid line
  EXPECT_FALSE(configuration.move_entry_between(2, 1, 1));  // past its lines
  EXPECT_FALSE(configuration.move_entry_between(9, 0, 1));
  EXPECT_FALSE(configuration.move_entry_between(2, 0, 9));
  EXPECT_EQ(configuration, before);
}

// Adding a line picks its flag from the text: blank text starts switched off, anything else on, a
// comment included. Later changes of the text leave that flag alone.
TEST(Entries, AddChangeRemoveAndMove) {
  ConfiguredSet set{"s", {}, 1};
  set.add_entry("127.0.0.1 a.example.test");
  set.add_entry("   ");
  set.add_entry("");
  set.add_entry("\t\u00a0\u3000\u2028");  // white space outside ASCII too
  set.add_entry("# note");
  EXPECT_EQ(texts(set), "[127.0.0.1 a.example.test on][    off][ off][\t\u00a0\u3000\u2028 off][# note on]");

  EXPECT_TRUE(set.change_entry(1, "10.0.0.1 b.test"));
  EXPECT_FALSE(set.lines[1].on);  // a line switched off stays off
  // The flag holds in the other direction too: a line emptied by a change stays on, though an
  // empty line added anew would be off.
  EXPECT_TRUE(set.change_entry(0, ""));
  EXPECT_TRUE(set.lines[0].on);
  EXPECT_FALSE(set.change_entry(5, "x"));

  EXPECT_TRUE(set.remove_entry(4));
  EXPECT_FALSE(set.remove_entry(4));
  EXPECT_EQ(set.lines.size(), 4u);

  // Four lines are left, so 99 is cut down to index 3 and the emptied line goes last.
  EXPECT_TRUE(set.move_entry_to(0, 99));
  EXPECT_EQ(set.lines.back().text, "");
  EXPECT_TRUE(set.lines.back().on);
  EXPECT_FALSE(set.move_entry_to(3, 3));
  EXPECT_FALSE(set.move_entry_to(4, 0));
  EXPECT_TRUE(set.move_entry_to(2, 0));
  // After the first move the order was b.test, the empty line that is off, the white space, the
  // empty line that is on. Moving index 2 to the front gives this.
  EXPECT_EQ(texts(set), "[\t\u00a0\u3000\u2028 off][10.0.0.1 b.test off][ off][ on]");
}

// States are matched to sets by position. They carry no identifiers, so the configuration keeps
// its own, while the lines' texts and flags are taken over.
TEST(TakeFrom, OnlyWhenNamesAndLineCountsMatch) {
  Configuration configuration = three();
  std::vector<BlockSet> states = configuration.as_sets();
  states[0].lines[0].on = false;
  states[1].lines[1] = BlockLine{"# changed", false};
  Configuration taken = configuration;
  EXPECT_TRUE(taken.take_from(states));
  EXPECT_EQ(taken.as_sets(), states);
  EXPECT_EQ(order(taken), "a1b2c3");

  // Each variant breaks one condition: a name that differs only in case, a line too many, a set
  // too few. The refusal must come before anything is taken over.
  auto renamed = states;
  renamed[2].name = "C";
  auto longer = states;
  longer[2].lines.push_back(BlockLine{"x", true});
  auto fewer = states;
  fewer.pop_back();
  for (const auto& wrong : {renamed, longer, fewer}) {
    Configuration untouched = configuration;
    EXPECT_FALSE(untouched.take_from(wrong));
    EXPECT_EQ(untouched, configuration);
  }
  Configuration empty;
  EXPECT_TRUE(empty.take_from({}));
}

TEST(RememberTo, WritesOnlyStatesThatMatchAndDiffer) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  Configuration configuration = three();

  // True means that the states match and nothing is left to write, not that a file was written.
  EXPECT_TRUE(configuration.remember_to(configuration.as_sets(), path));
  EXPECT_FALSE(fs::exists(path));  // equal: nothing written

  auto renamed = configuration.as_sets();
  // The flag differs as well as the name, so the check on the configuration below shows that a
  // mismatch keeps even the usable part out.
  renamed[0].name = "A";
  renamed[0].lines[0].on = false;
  EXPECT_FALSE(configuration.remember_to(renamed, path));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(configuration, three());

  auto flipped = configuration.as_sets();
  flipped[0].lines[0].on = false;
  flipped[1].lines[0] = BlockLine{"10.0.0.3 b.test", true};
  EXPECT_TRUE(configuration.remember_to(flipped, path));
  EXPECT_EQ(configuration.as_sets(), flipped);
  EXPECT_EQ(hosts_testing::read_file(path), configuration.render());
}

TEST(Editing, HeldWritesToTheSetsFile) {
  hosts_testing::TempHome home;
  const Editing editing = Editing::held(three());
  EXPECT_EQ(editing.file, hosts_paths::configuration_file());
  EXPECT_FALSE(editing.unsaved);
  EXPECT_EQ(editing.configuration, three());
}

TEST(Editing, AChangeWaitsFromBeforeItIsMadeEvenWhenItFindsNothing) {
  hosts_testing::TempHome home;
  Editing editing = Editing::held(three());
  // The answer is that of the function passed in: no set has identifier 7, so it is false. The
  // flag is raised regardless of that answer.
  EXPECT_FALSE(editing.change([](Configuration& sets) { return sets.rename(7, "gone"); }));
  EXPECT_TRUE(editing.unsaved);
  EXPECT_FALSE(fs::exists(editing.file));
  EXPECT_TRUE(editing.settle());
  // Settling goes by the flag and does not compare contents, so an unchanged configuration is
  // written too.
  EXPECT_EQ(hosts_testing::read_file(editing.file), three().render()) << "written out unchanged";

  EXPECT_TRUE(editing.change([](Configuration& sets) { return sets.rename(2, "renamed"); }));
  EXPECT_TRUE(editing.unsaved);
  EXPECT_TRUE(editing.settle());
  EXPECT_FALSE(editing.unsaved);
  EXPECT_EQ(Configuration::read_from(editing.file)->by_id(2)->name, "renamed");
}

TEST(Editing, SettleTriesAgainAfterAFailedWrite) {
  hosts_testing::TempHome home;
  Editing editing = Editing::held(three());
  EXPECT_TRUE(editing.settle());  // nothing waiting: nothing written
  EXPECT_FALSE(fs::exists(editing.file));

  // A file where the data folder belongs makes the write fail.
  const fs::path folder = editing.file.parent_path();
  fs::create_directories(folder.parent_path());
  hosts_testing::write_file(folder, "in the way");
  // Editing the configuration directly goes around change, so the flag is raised by hand. Without
  // it, settle would find nothing waiting and answer true.
  editing.unsaved = true;
  editing.configuration.add("new");
  EXPECT_FALSE(editing.settle());
  EXPECT_TRUE(editing.unsaved);
  // A failed attempt keeps both the change and the flag, so settling can be repeated until the
  // folder is usable.
  EXPECT_FALSE(editing.settle());
  EXPECT_TRUE(editing.unsaved);

  fs::remove(folder);
  EXPECT_TRUE(editing.settle());
  EXPECT_FALSE(editing.unsaved);
  EXPECT_EQ(hosts_testing::read_file(editing.file), editing.configuration.render());
}

TEST(Editing, HeldInMemoryChangesOnlyTheSetsInMemory) {
  hosts_testing::TempHome home;
  // A bare file name would be written into the working folder: make it the home.
  const fs::path was = fs::current_path();
  fs::current_path(home.path());
  Editing editing = Editing::in_memory(three());
  editing.unsaved = true;
  editing.configuration.add("new");
  // In memory there is nothing to write to, so settling just lowers the flag and reports success.
  EXPECT_TRUE(editing.settle());
  EXPECT_FALSE(editing.unsaved);

  auto states = editing.configuration.as_sets();
  states[0].lines[0].on = false;
  EXPECT_TRUE(editing.remember(states));
  EXPECT_EQ(editing.configuration.as_sets(), states);
  states.pop_back();
  EXPECT_FALSE(editing.remember(states)) << "states that no longer match are still refused";

  // Nothing at all was written: not the sets file, nor its folder.
  EXPECT_TRUE(fs::is_empty(home.path()));
  // The working folder belongs to the whole process, so it is put back for the tests that run
  // after this one.
  fs::current_path(was);
}

TEST(Editing, RememberNeverCallsAnUnwrittenChangeSaved) {
  hosts_testing::TempHome home;
  Editing editing = Editing::held(three());
  const fs::path folder = editing.file.parent_path();
  fs::create_directories(folder.parent_path());
  hosts_testing::write_file(folder, "in the way");

  // A rename that could not be settled, then a press whose states match.
  editing.unsaved = true;
  editing.configuration.rename(1, "renamed");
  EXPECT_FALSE(editing.settle());
  const auto states = editing.configuration.as_sets();
  // The states equal the configuration, so by themselves they need no write. The waiting rename
  // does, and its failure has to show in the answer.
  EXPECT_FALSE(editing.remember(states));
  EXPECT_TRUE(editing.unsaved);

  // With the folder repaired, the same press writes the waiting rename.
  fs::remove(folder);
  EXPECT_TRUE(editing.remember(states));
  EXPECT_FALSE(editing.unsaved);
  const auto read = Configuration::read_from(editing.file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->by_id(1)->name, "renamed");
}

TEST(Editing, RememberWritesNewStatesWithTheWaitingChange) {
  hosts_testing::TempHome home;
  Editing editing = Editing::held(three());
  EXPECT_TRUE(editing.remember(editing.configuration.as_sets()));
  EXPECT_FALSE(fs::exists(editing.file));  // nothing waiting, nothing new

  editing.unsaved = true;
  // The new line starts switched on and the states below switch it off, so one write has to carry
  // both the waiting line and its new flag.
  editing.configuration.by_id_mut(3)->add_entry("127.0.0.1 c.test");
  auto states = editing.configuration.as_sets();
  states[2].lines[0].on = false;
  EXPECT_TRUE(editing.remember(states));
  EXPECT_FALSE(editing.unsaved);
  EXPECT_EQ(hosts_testing::read_file(editing.file), editing.configuration.render());

  // States that no longer match change nothing and leave the flag as it was.
  editing.unsaved = true;
  auto stale = states;
  stale.pop_back();
  // One set is missing from these states, so they are refused. The waiting change is not written
  // along the way either, as the raised flag shows.
  EXPECT_FALSE(editing.remember(stale));
  EXPECT_TRUE(editing.unsaved);
}

TEST(Editing, PressStatesThatCouldNotBeWrittenAreLeftWaiting) {
  hosts_testing::TempHome home;
  Editing editing = Editing::held(three());
  const fs::path folder = editing.file.parent_path();
  fs::create_directories(folder.parent_path());
  hosts_testing::write_file(folder, "in the way");
  auto states = editing.configuration.as_sets();
  states[0].lines[0].on = false;
  // False here means that the states did not reach the disk, not that they were refused: memory
  // already holds them, and the raised flag lets a later settle write them.
  EXPECT_FALSE(editing.remember(states));
  EXPECT_EQ(editing.configuration.as_sets(), states);
  EXPECT_TRUE(editing.unsaved);
  fs::remove(folder);
  EXPECT_TRUE(editing.settle());
  EXPECT_EQ(Configuration::read_from(editing.file)->as_sets(), states);
}

}  // namespace
