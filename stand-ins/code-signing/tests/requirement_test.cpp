/*
 * Tests the requirement language in two halves: reading text into typed clauses, and judging facts
 * about code against those clauses. The same product requirement feeds both, once to inspect the
 * parsed clauses and once to see each of them fail in turn. Reading is strict about words and
 * order but free about spacing, and judging treats a missing fact as a failure.
 */
#include "code_signing/requirement.hpp"

#include <gtest/gtest.h>

namespace {

using namespace code_signing;

// Four clauses joined by and, which the first test expects in this order: identifier, anchor,
// team, version.
constexpr const char* product =
    "identifier \"com.example.Tarnwick\" and anchor apple generic and certificate leaf[subject.OU] = "
    "\"K9QW2RTB4M\" and info [CFBundleShortVersionString] >= \"0.1\"";

// Facts that meet every clause of the product requirement. Tests take a copy and spoil one field,
// so a refusal points to that field.
CodeFacts genuine() {
  return CodeFacts{"com.example.Tarnwick", true, "K9QW2RTB4M", "0.1.0"};
}

TEST(ReadRequirement, ReadsTheProductsRequirementClauseByClause) {
  const auto requirement = read_requirement(product);
  ASSERT_TRUE(requirement);
  ASSERT_EQ(requirement->clauses.size(), 4u);
  EXPECT_EQ(std::get<IdentifierIs>(requirement->clauses[0]).identifier, "com.example.Tarnwick");
  EXPECT_TRUE(std::holds_alternative<AnchoredAtRoot>(requirement->clauses[1]));
  EXPECT_EQ(std::get<LeafTeamIs>(requirement->clauses[2]).team, "K9QW2RTB4M");
  // The version is kept as a list of numbers, so \"0.1\" becomes 0 and 1 and can be compared part
  // by part.
  EXPECT_EQ(std::get<VersionAtLeast>(requirement->clauses[3]).version, (std::vector<std::uint32_t>{0, 1}));
  // Spacing is free; each clause stands alone too.
  EXPECT_TRUE(read_requirement("certificate leaf [ subject.OU ] = \"X\"\n and\tanchor apple generic"));
  // The name contains escaped quotation marks, which must not end the string early.
  EXPECT_TRUE(read_requirement("identifier \"a \\\"quoted\\\" name\""));
}

// Near misses of valid text: missing quotes or operands, stray joins, operators and fields outside
// the language, trailing words, and strings broken by a line end or cut off after a backslash. All
// must fail as a whole; no readable first clause may be returned on its own.
TEST(ReadRequirement, RefusesAnythingElse) {
  const char* unreadable[] = {
      "",
      "   ",
      "identifier",
      "identifier com.example.Tarnwick",  // unquoted
      "identifier \"com.example.Tarnwick",
      "identifier = \"com.example.Tarnwick\"",
      "identifier \"a\" and",
      "and identifier \"a\"",
      "identifier \"a\" or identifier \"b\"",
      "identifier \"a\" and and anchor apple generic",
      "identifier \"a\" anchor apple generic",
      "anchor apple",
      "anchor trusted",
      "anchor apple generic generic",
      "certificate leaf[subject.CN] = \"K9QW2RTB4M\"",
      "certificate root[subject.OU] = \"K9QW2RTB4M\"",
      "certificate leaf[subject.OU] \"K9QW2RTB4M\"",
      "info [CFBundleVersion] >= \"0.1\"",
      "info [CFBundleShortVersionString] > \"0.1\"",
      "info [CFBundleShortVersionString] >= \"0.1beta\"",
      "info [CFBundleShortVersionString] >= \"\"",
      "(identifier \"a\")",
      "!identifier \"a\"",
      "identifier \"a\nb\"",
      "identifier \"a\\",
  };
  for (const char* text : unreadable) {
    EXPECT_FALSE(read_requirement(text)) << text;
  }
  // Leading spaces are allowed and the clause is valid, so it is the length of over 5000
  // characters that gets this refused.
  EXPECT_FALSE(read_requirement(std::string(5000, ' ') + "anchor apple generic"));
}

TEST(Satisfies, EveryClauseMustHold) {
  const Requirement requirement = read_requirement(product).value();
  EXPECT_TRUE(satisfies(genuine(), requirement));

  struct Case {
    const char* what;
    CodeFacts facts;
  };
  // Each case starts as a copy of the genuine facts and then has one of them changed or removed.
  std::vector<Case> cases;
  cases.push_back({"another identifier", genuine()});
  cases.back().facts.identifier = "com.example.Tarnwick.cli";
  cases.push_back({"no identifier", genuine()});
  cases.back().facts.identifier.reset();
  cases.push_back({"not anchored", genuine()});
  cases.back().facts.anchored = false;
  cases.push_back({"another team", genuine()});
  cases.back().facts.team = "ZZZZZZZZZZ";
  cases.push_back({"older", genuine()});
  // Equal in the first part, then 0 is less than 1, so 0.0.9 falls below 0.1.
  cases.back().facts.short_version = "0.0.9";
  cases.push_back({"no version", genuine()});
  cases.back().facts.short_version.reset();
  cases.push_back({"a version that is no number", genuine()});
  // Its leading number would be well above 0.1, but a version that cannot be read in full
  // satisfies no minimum.
  cases.back().facts.short_version = "1.0-beta";
  for (const Case& c : cases) {
    EXPECT_FALSE(satisfies(c.facts, requirement)) << c.what;
  }

  // The team named in a certificate the anchor did not issue counts for
  // nothing, even where the requirement asks for no anchor.
  CodeFacts unanchored = genuine();
  // The team string still matches exactly; the missing anchor alone must turn the answer to false.
  unanchored.anchored = false;
  EXPECT_FALSE(
      satisfies(unanchored, read_requirement("certificate leaf[subject.OU] = \"K9QW2RTB4M\"").value()));

  CodeFacts newer = genuine();
  // Parts compare as whole numbers: 0 equals 0, then 10 is at least 1. Read as a decimal fraction,
  // 0.10 would be no newer than 0.1.
  newer.short_version = "0.10";
  EXPECT_TRUE(satisfies(newer, requirement));
  // A requirement without clauses is met by nothing, though a plain loop over its clauses would
  // find none that fails.
  EXPECT_FALSE(satisfies(genuine(), Requirement{}));
}

}  // namespace
