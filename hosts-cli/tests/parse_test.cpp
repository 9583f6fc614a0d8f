/*
 * Checks how words become a command or a `ParseFailure`, how a failure becomes rows, and how rows
 * become coloured text. A failure passes through `for_parse_failure`, which puts the message above
 * the usage lines from `help_lines` and sets code 2. `render` comes last and adds colour only when
 * told to. Everything is compared as values in memory.
 */
#include "hosts_cli/parse.hpp"

#include <gtest/gtest.h>

#include "hosts_cli/help.hpp"
#include "hosts_cli/outcome.hpp"
#include "hosts_cli/render.hpp"

namespace {

using namespace hosts_cli;
using parse::Command;
using parse::ParseFailure;
namespace failures = parse::failures;

TEST(Parse, EveryCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    parse::Parsed parsed;
  };
  // The word is expected exactly as typed: " spaced " keeps its spaces, and whether it names a set
  // or a host is settled later, when the sets are known.
  const auto named = [](apply::SwitchKind kind, std::string word) -> parse::Parsed {
    return parse::Switch{{kind, apply::targets::Named{std::move(word)}}};
  };
  // Takes any of the failure kinds, so that a table row need not spell out the wrapping.
  const auto failed = [](auto why) -> parse::Parsed { return std::unexpected(ParseFailure{why}); };
  const Case cases[] = {
      {{}, parse::Help{}},
      {{"help"}, parse::Help{}},
      {{"help", "me"}, failed(failures::TooMany{0})},
      {{"status"}, parse::Status{}},
      {{"status", "x"}, failed(failures::TooMany{1})},
      {{"on"}, failed(failures::Missing{2})},
      {{"on", "Work"}, named(apply::SwitchKind::On, "Work")},
      {{"off", " spaced "}, named(apply::SwitchKind::Off, " spaced ")},
      {{"toggle", "Dev", "api.test"},
       parse::Switch{{apply::SwitchKind::Toggle, apply::targets::Pair{"Dev", "api.test"}}}},
      {{"on", "a", "b", "c"}, failed(failures::TooMany{2})},
      {{"toggle"}, failed(failures::Missing{4})},
      {{"install"}, parse::Install{}},
      {{"install", "~/bin"}, parse::Install{"~/bin"}},
      {{"install", "a", "b"}, failed(failures::TooMany{5})},
      {{"update"}, parse::Update{}},
      {{"update", "now"}, failed(failures::TooMany{6})},
      {{"Status"}, failed(failures::Unknown{"Status"})},
      {{"--help"}, failed(failures::Unknown{"--help"})},
      {{"\xff"}, failed(failures::Unknown{"\xff"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse::parse(c.arguments), c.parsed) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(Usage, ElevenLinesWithDescriptionsInColumn26) {
  const auto lines = help::help_lines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Usage: tarnwick <command> [arguments]");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  help                   prints this list");
  EXPECT_EQ(lines[6], "  toggle <name> [host]   switches a set, or one entry of it, and applies");
  EXPECT_EQ(lines[8], "  update                 installs the newest release, if there is one");
  // Index 25 is column 26. The longest form, `toggle <name> [host]` with its indent, takes 22
  // characters, which leaves three spaces before the description.
  for (std::size_t i = 2; i < 9; ++i) EXPECT_NE(lines[i][25], ' ') << lines[i];
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "<name> is a set, or a host carried by an entry of any set.");
}

TEST(Usage, RefusedCommandLines) {
  struct Case {
    ParseFailure failure;
    std::string message;
  };
  const Case cases[] = {
      {{failures::Unknown{"Status"}}, "There is no command called \u201cStatus\u201d"},
      {{failures::Missing{2}}, "\u201con\u201d needs the name of a set"},
      {{failures::TooMany{0}}, "\u201chelp\u201d was given more arguments than it takes"},
      {{failures::TooMany{5}}, "\u201cinstall\u201d was given more arguments than it takes"},
  };
  for (const auto& c : cases) {
    const auto outcome = outcome::CommandOutcome::for_parse_failure(c.failure);
    EXPECT_EQ(outcome.code, 2);
    // One message, one empty row and the 11 usage lines make 13.
    ASSERT_EQ(outcome.rows.size(), 13u);
    EXPECT_EQ(outcome.rows[0].text, c.message);
    EXPECT_EQ(outcome.rows[1].text, "");
    EXPECT_EQ(outcome.rows[2].text, help::help_lines()[0]);
    for (const auto& row : outcome.rows) EXPECT_EQ(row.tone, outcome::Tone::Plain);
  }
}

TEST(Render, ColourOnlyForTonedRowsAndOnlyWhenAsked) {
  const std::vector<outcome::Row> rows = {
      {"plain", outcome::Tone::Plain}, {"on", outcome::Tone::Green}, {"off", outcome::Tone::Red}};
  EXPECT_EQ(render::render(rows, false), (std::vector<std::string>{"plain", "on", "off"}));
  // Each toned row closes its own colour, so none runs on into the next row.
  EXPECT_EQ(render::render(rows, true),
            (std::vector<std::string>{"plain", "\x1b[32mon\x1b[0m", "\x1b[31moff\x1b[0m"}));
}

}  // namespace
