/*
 * Pins the wording and the numbers of the reports made from a helper's answer. An outcome becomes
 * a heading, a list of complaints and a kind; a refusal can also have its complaints matched with
 * the names of the sets, and each complaint is then written out as one line. Whole reports are
 * compared at once, so a change in any of the three parts fails a test. The printers exist for the
 * failure messages.
 */
#include "hosts_ui/report.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hosts_ui::report {
// Has to stand in the namespace of Report, since gtest finds it by argument-dependent lookup. The
// kind is converted to int because a scoped enum cannot be streamed.
void PrintTo(const Report& report, std::ostream* out) {
  *out << "Report { heading: " << testing::PrintToString(report.heading) << ", kind: " << int(report.kind)
       << ", complaints: [";
  for (const auto& complaint : report.complaints) *out << " " << testing::PrintToString(written(complaint));
  *out << " ] }";
}
}  // namespace hosts_ui::report

namespace {

namespace kinds = hosts_ipc::outcome::kinds;
using hosts_ipc::Issue;
using hosts_ui::report::Complaint;
using hosts_ui::report::Report;
using hosts_ui::report::ReportKind;

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Case {
  std::string name;
  hosts_ipc::outcome::Outcome outcome;
  Report report;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class ReportOf : public testing::TestWithParam<Case> {};

TEST_P(ReportOf, HasTheFixedWording) {
  EXPECT_EQ(Report::of(GetParam().outcome), GetParam().report);
}

// A refusal's issues keep their order, and Issue{1, 3, text} becomes Complaint{"", text, 1, 3}:
// first the set's position, then the line. The name stays empty because Report::of is given no
// names.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReportOf,
    testing::Values(Case{"unchanged", kinds::Unchanged{}, {"Already as asked", {}, ReportKind::Unchanged}},
                    Case{"applied", kinds::Applied{}, {"Applied", {}, ReportKind::Applied}},
                    Case{
                        "refused_without_issues", kinds::Refused{}, {"Not written", {}, ReportKind::Refused}},
                    Case{"refused",
                         kinds::Refused{{Issue{1, 3, "not an address"}, Issue{0, 0, "too many sets"}}},
                         {"Not written",
                          {Complaint{"", "not an address", 1, 3}, Complaint{"", "too many sets", 0, 0}},
                          ReportKind::Refused}},
                    Case{"not_understood",
                         kinds::NotUnderstood{},
                         {"The helper is an older build than this app", {}, ReportKind::OlderHelper}},
                    Case{"no_answer",
                         kinds::NoAnswer{},
                         {"No answer \u2014 the file may or may not have changed", {}, ReportKind::Unsure}}),
    [](const auto& info) { return info.param.name; });

// The kind also travels as a bare int, as in RecordingPanel's report_kind, so a value inserted in
// the middle would shift the meaning of those after it.
TEST(Report, KindsKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(ReportKind::Applied), 0);
  EXPECT_EQ(static_cast<int>(ReportKind::Unchanged), 1);
  EXPECT_EQ(static_cast<int>(ReportKind::Refused), 2);
  EXPECT_EQ(static_cast<int>(ReportKind::Unsure), 3);
  EXPECT_EQ(static_cast<int>(ReportKind::OlderHelper), 4);
}

// Both take free text, line breaks included, and differ only in the kind they set.
TEST(Report, SayingIsNewsAndTellingIsANotice) {
  EXPECT_EQ(Report::saying("Moved the line"), (Report{"Moved the line", {}, ReportKind::Applied}));
  EXPECT_EQ(Report::telling("Look here\nfirst"), (Report{"Look here\nfirst", {}, ReportKind::Unsure}));
}

// The position counts from zero and is raised by one when written, so 2 gives "set 3"; the line
// number is written as it is, even 0. A name, when there is one, replaces the position altogether.
// An empty message still leaves the colon and the space.
TEST(Report, ComplaintIsWrittenWithTheSetsNameOrItsPositionFromOne) {
  EXPECT_EQ(written(Complaint{"Work", "not an address", 0, 4}), "Work, line 4: not an address");
  EXPECT_EQ(written(Complaint{"", "bad name", 2, 0}), "set 3, line 0: bad name");
  EXPECT_EQ(written(Complaint{"", "", 0, 1}), "set 1, line 1: ");
}

TEST(Report, NamingTheSetsNamesOnlyThePositionsItHasNamesFor) {
  const hosts_ipc::outcome::Outcome refused =
      kinds::Refused{{Issue{1, 2, "first"}, Issue{3, 0, "second"}, Issue{0, 1, "third"}}};
  // Covers positions 0 and 1 only. The issue at position 3 lies past the end, so it keeps an empty
  // name and is written as "set 4"; the other two get "Work" and "Home". The complaints stay in
  // the order of the issues, not of the sets.
  const std::vector<std::string> names{"Home", "Work"};

  const Report report = hosts_ui::report::naming_the_sets(refused, names);

  ASSERT_EQ(report.complaints.size(), 3u);
  EXPECT_EQ(report.heading, "Not written");
  EXPECT_EQ(report.kind, ReportKind::Refused);
  EXPECT_EQ(written(report.complaints[0]), "Work, line 2: first");
  EXPECT_EQ(written(report.complaints[1]), "set 4, line 0: second");
  EXPECT_EQ(written(report.complaints[2]), "Home, line 1: third");
}

// Without issues there is nothing to name, so the result equals Report::of, and an empty list of
// names is accepted.
TEST(Report, NamingTheSetsLeavesOtherOutcomesAsTheyAre) {
  const std::vector<std::string> names{"Home"};
  EXPECT_EQ(hosts_ui::report::naming_the_sets(kinds::Applied{}, names), Report::of(kinds::Applied{}));
  EXPECT_EQ(hosts_ui::report::naming_the_sets(kinds::NoAnswer{}, {}), Report::of(kinds::NoAnswer{}));
}

TEST(Report, AnOldHelperIsToldHowToRestartIt) {
  const std::string restart =
      "Restart it and try again:\n\nsudo launchctl kickstart -k system/com.example.Tarnwick.helper";
  // The label goes in after "system/" unchanged. The longer report ends in this same text, so the
  // expected string is shared by both checks.
  EXPECT_EQ(hosts_ui::report::how_to_restart_the_helper("com.example.Tarnwick.helper"), restart);
  EXPECT_EQ(
      hosts_ui::report::about_an_old_helper("com.example.Tarnwick.helper"),
      (Report{"The helper is an older build than this app, so it did not understand what was asked.\n\n" +
                  restart,
              {},
              ReportKind::OlderHelper}));
}

}  // namespace
