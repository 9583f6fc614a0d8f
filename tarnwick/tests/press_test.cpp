// The press road through the recording fakes: the registration steps, the
// helper's answers, the sets file, the journal, the requests and the report.

#include <gtest/gtest.h>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_ui/panel_window.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/helper_transport.hpp"

namespace tarnwick_tests {
namespace {

namespace standing = hosts_registration::standing;
using hosts_ui::report::Report;
using hosts_ui::report::ReportKind;
using tarnwick_testing::ScriptedHelper;

// Sends presses down the whole road and checks the report, the journal, the sets file and the
// requests at its end. A press first looks at how the helper stands; Ready, or a registration that
// ends Ready, lets it go on to the client. The helper's answer then decides whether the new states
// are written to the sets file and whether a flush follows. The scripted helper and registration
// supply those answers, so a test sets them before it presses.
constexpr std::string_view kExplainLine =
    "helper stands Missing; step Explain { what_to_do: \"Writing to the system's hosts file needs a small "
    "helper that runs with the permission this application does not have. macOS will ask you to allow it, "
    "once. Press again to continue.\" }";
constexpr std::string_view kWaitingLine =
    "helper stands AwaitingApproval; step WaitingForApproval { what_to_do: \"macOS is waiting for you to "
    "allow "
    "the helper. Open System Settings, then General, then Login Items and Extensions, and turn it on.\" }";

// The sets file with Dev's two entries switched on, as a press on Dev writes it.
constexpr std::string_view kDevOn =
    "# tarnwick \u2014 the sets you own.\n"
    "#\n"
    "# Yours to edit. The product reads this file and writes the managed block of the system\n"
    "# hosts file from it, never the other way round. `on` says the entry is in force.\n"
    "\n"
    "version = 1\n"
    "\n"
    "[[sets]]\n"
    "id = 1\n"
    "name = \"Work\"\n"
    "entries = [\n"
    "    { on = true, line = \"10.0.0.1 a.test\" },\n"
    "    { on = false, line = \"10.0.0.2 b.test\" },\n"
    "]\n"
    "\n"
    "[[sets]]\n"
    "id = 2\n"
    "name = \"Dev\"\n"
    "entries = [\n"
    "    { on = true, line = \"127.0.0.1 api.test\" },\n"
    "    { on = false, line = \"\" },\n"
    "    { on = true, line = \"::1 db.test\" },\n"
    "]\n"
    "\n"
    "[[sets]]\n"
    "id = 3\n"
    "name = \"Blank\"\n"
    "entries = [\n"
    "    { on = false, line = \"  \" },\n"
    "]\n";

// Starts the shell on three sets and keeps the file's text from before the press, so a test can
// show that a failed press left it byte for byte alone.
class Press : public ::testing::Test {
 protected:
  // The order matters: start() reads the sets file, and the journal and panel log are cleared last
  // so that start-up lines do not mix with those of the press.
  Press() {
    write_sets(three_sets());
    before = sets_file();
    started = shell.start();
    forget_journal();
    shell.panel->forget();
  }

  // Calls the press directly, without a row lookup, so set and line are indexes from 0. The line
  // counts only when is_entry is true.
  Report press(std::size_t set, bool is_entry = false, std::size_t line = 0) {
    return started.around.press(set, is_entry, line);
  }
  const std::vector<hosts_ipc::Request>& sent() const { return shell.helper->sent; }
  // Queues one answer for a coming request. With nothing queued the scripted helper answers
  // Applied, which is why several tests press without calling this.
  void reply(const hosts_ipc::Response& response) {
    shell.helper->replies.push_back(ScriptedHelper::answer(response));
  }

  // Declared before started, so it is destroyed after it; what start() returned works on this
  // shell's panel, helper and registration.
  Shell shell;
  std::string before;
  tarnwick::Started started;
};

// The lines of a press that reached the helper, between the step and the write-down.
std::vector<std::string> asked(std::string press_line, std::string outcome_line) {
  // The order is part of the check: the step is journalled before the press, and the time before
  // the outcome.
  return {"helper stands Ready; step Ask", std::move(press_line), "the helper took 0 ms to answer",
          std::move(outcome_line)};
}

// The journal with the time a press took read as 0 ms.
std::vector<std::string> journal_at_no_time() {
  // The real time differs from run to run, so a line such as "the helper took 12 ms to answer" is
  // rewritten to 0 ms. Both its beginning and its end must match, and other lines stay as they
  // are.
  auto lines = journal();
  for (auto& line : lines) {
    if (line.starts_with("the helper took ") && line.ends_with(" ms to answer"))
      line = "the helper took 0 ms to answer";
  }
  return lines;
}

TEST_F(Press, AppliedWritesTheNewStatesRefillsThePanelAndFlushes) {
  const Report report = press(1);
  EXPECT_EQ(report, Report::of(hosts_ipc::outcome::kinds::Applied{}));
  EXPECT_EQ(report.kind, ReportKind::Applied);
  // The whole text is compared, so the header comment, the ids and the other two sets must survive
  // the rewrite too.
  EXPECT_EQ(sets_file(), kDevOn);
  EXPECT_EQ(journal_at_no_time(), asked("press on set 1", "Applied"));

  ASSERT_EQ(sent().size(), 2u) << "an apply and, with the system cache switch on, a flush";
  const auto& apply = std::get<hosts_ipc::Apply>(sent()[0]);
  ASSERT_EQ(apply.sets.size(), 3u);
  // A press on a set switches on its lines that say something. The blank one is sent along, still
  // off, so that line indexes stay the same on both sides.
  EXPECT_EQ(apply.sets[1].lines, (std::vector<hosts_ipc::WireLine>{
                                     {"127.0.0.1 api.test", true}, {"", false}, {"::1 db.test", true}}));
  EXPECT_TRUE(std::holds_alternative<hosts_ipc::FlushNameCache>(sent()[1]));

  // Three set rows and four line rows, two each for Work and Dev; the two blank lines get none.
  ASSERT_EQ(shell.panel->rows.size(), 7u);
  EXPECT_TRUE(shell.panel->rows[3].on);
  // The blank line is left out of the count too, so Dev reads 2 of 2 and not 2 of 3.
  EXPECT_EQ(shell.panel->rows[3].detail, "2 of 2");
  // The client's sets and the file must agree after a press, as the next press is worked out from
  // the sets in force.
  EXPECT_EQ(started.around.switching->in_force, hosts_config::Configuration::read()->as_sets());
}

TEST_F(Press, APressOnOneLineFlipsOnlyThatLine) {
  press(0, true, 1);
  ASSERT_FALSE(sent().empty());
  const auto& apply = std::get<hosts_ipc::Apply>(sent()[0]);
  // The request carries the set's full lines, so the one that was not pressed goes along with the
  // state it had.
  EXPECT_EQ(apply.sets[0].lines,
            (std::vector<hosts_ipc::WireLine>{{"10.0.0.1 a.test", true}, {"10.0.0.2 b.test", true}}));
  EXPECT_EQ(journal_at_no_time(), asked("press on set 0, line 1", "Applied"));
}

TEST_F(Press, AnUnchangedPressSendsNothingYetJournalsItsTime) {
  const Report report = press(2);  // only a blank line: switching it changes nothing
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(report.heading, "Already as asked");
  EXPECT_EQ(report.kind, ReportKind::Unchanged);
  // The journal has the same four lines as a press that was sent, although no request left the
  // client.
  EXPECT_EQ(journal_at_no_time(), asked("press on set 2", "Unchanged"));
  EXPECT_EQ(sets_file(), before);
}

TEST_F(Press, TheHelperSayingUnchangedStillWritesTheStatesDown) {
  reply(hosts_ipc::Unchanged{});
  const Report report = press(1);
  EXPECT_EQ(report.kind, ReportKind::Unchanged);
  EXPECT_EQ(sent().size(), 1u) << "no flush after unchanged";
  // Unchanged from the helper means the hosts file already holds these states, so the sets file
  // still has to catch up with them.
  EXPECT_EQ(sets_file(), kDevOn);
}

TEST_F(Press, ARefusalNamesItsSetsAndChangesNothing) {
  reply(hosts_ipc::Refused{{{1, 1, "api.test is claimed twice"}, {0, 2, "not an address"}}});
  const Report report = press(1);
  EXPECT_EQ(report.kind, ReportKind::Refused);
  EXPECT_EQ(report.heading, "Not written");
  ASSERT_EQ(report.complaints.size(), 2u);
  EXPECT_EQ(hosts_ui::report::written(report.complaints[0]), "Dev, line 1: api.test is claimed twice");
  EXPECT_EQ(hosts_ui::report::written(report.complaints[1]), "Work, line 2: not an address");
  EXPECT_EQ(journal_at_no_time(), asked("press on set 1", "refused, 2 complaints"));
  EXPECT_EQ(sets_file(), before);
  // The refused states must not stay in force, or the next press on Dev would be worked out from
  // states that were never written.
  EXPECT_EQ(started.around.switching->in_force, three_sets().as_sets());
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Press, NoAnswerLeavesTheFileAndRefillsFromIt) {
  // An empty reply stands for a helper that never answered, as opposed to one that answered with a
  // refusal.
  shell.helper->replies.push_back(std::nullopt);
  const Report report = press(1);
  EXPECT_EQ(report.kind, ReportKind::Unsure);
  EXPECT_EQ(report.heading, "No answer \u2014 the file may or may not have changed");
  EXPECT_EQ(journal_at_no_time(), asked("press on set 1", "NoAnswer"));
  EXPECT_EQ(sets_file(), before);
  ASSERT_EQ(shell.panel->rows.size(), 7u);
  // The panel is filled again from the unchanged file, so Dev shows as off even though the helper
  // may have written it.
  EXPECT_FALSE(shell.panel->rows[3].on);
  // Not in force, so the same press is sent again.
  press(1);
  // One unanswered apply, then the second press's apply and its flush make three.
  EXPECT_EQ(sent().size(), 3u);
}

TEST_F(Press, AnOlderHelperIsToldHowToRestart) {
  reply(hosts_ipc::NotUnderstood{});
  const Report report = press(0);
  // A helper that does not understand the request gets a report of its own, built from its label,
  // and the sets file is left alone.
  EXPECT_EQ(report, hosts_ui::report::about_an_old_helper(hosts_identity_macos::identity::helper_label));
  EXPECT_EQ(report.kind, ReportKind::OlderHelper);
  EXPECT_EQ(journal_at_no_time(), asked("press on set 0", "NotUnderstood"));
  EXPECT_EQ(sets_file(), before);
}

TEST_F(Press, SetsThatNoLongerMatchAreNotWrittenDown) {
  // Renames Dev, whose id is 2, in the configuration alone. The client still holds the old name,
  // so the pressed sets and the configuration no longer match when the states are to be written
  // down.
  std::get<hosts_config::Editing>(*started.around.configuration).configuration.rename(2, "Renamed");
  press(1);
  auto lines = journal_at_no_time();
  EXPECT_EQ(lines.back(), "the press could not be written into the configuration");
  EXPECT_EQ(sets_file(), before);
  // The refill makes the configuration's sets, with their old states, the sets in force.
  EXPECT_EQ(started.around.switching->in_force[1].name, "Renamed");
  EXPECT_FALSE(started.around.switching->in_force[1].lines[0].on);
}

TEST_F(Press, ASetsFileThatCannotBeWrittenIsJournalled) {
  std::filesystem::remove(hosts_paths::configuration_file());
  // A directory under the file's name makes the write fail. The report still says Applied, because
  // the helper did its part; the failure goes to the journal.
  std::filesystem::create_directory(hosts_paths::configuration_file());
  const Report report = press(1);
  EXPECT_EQ(report.kind, ReportKind::Applied);
  EXPECT_EQ(journal_at_no_time().back(), "the press could not be written into the configuration");
}

TEST_F(Press, TheHelperIsExplainedOnceThenRegistered) {
  // The script gives the standing before registering and the one after it, so the second press can
  // find Missing and end at AwaitingApproval.
  shell.registration.now = standing::Standing::Missing;
  shell.registration.after_registering = standing::Standing::AwaitingApproval;

  const Report first = press(1);
  EXPECT_EQ(first, Report::telling(std::string(standing::explain_text)));
  EXPECT_EQ(journal(), std::vector<std::string>{std::string(kExplainLine)});
  // The first press only explains. It asks the system for nothing, so the person reads why before
  // macOS puts its question.
  EXPECT_EQ(shell.registration.registered, 0);

  forget_journal();
  const Report second = press(1);
  EXPECT_EQ(second, Report::telling(std::string(standing::waiting_text)));
  EXPECT_EQ(journal(), (std::vector<std::string>{"helper stands Missing; step Register",
                                                 "asking the system to register the helper",
                                                 "after registering, the helper stands AwaitingApproval"}));
  // Still 1 after the second press; the third finds AwaitingApproval and tells the person to wait
  // without registering again.
  EXPECT_EQ(shell.registration.registered, 1);

  forget_journal();
  const Report third = press(1);
  EXPECT_EQ(third, Report::telling(std::string(standing::waiting_text)));
  EXPECT_EQ(journal(), std::vector<std::string>{std::string(kWaitingLine)});
  // None of the three presses got past the registration step, so the helper has heard nothing so
  // far.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(sets_file(), before);

  // Approved: the next press goes through.
  shell.registration.now = standing::Standing::Ready;
  EXPECT_EQ(press(1).kind, ReportKind::Applied);
  EXPECT_EQ(sets_file(), kDevOn);
}

TEST_F(Press, RegistrationThatFailsOrSucceedsAtOnce) {
  shell.registration.now = standing::Standing::Missing;
  *started.around.explained = true;
  shell.registration.after_registering = standing::Standing::Missing;
  // With the explanation marked as given, this press registers at once; a helper still Missing
  // afterwards counts as a failed registration.
  EXPECT_EQ(press(1), Report::telling(std::string(tarnwick::registration_failed_text)));
  EXPECT_TRUE(sent().empty());

  shell.registration.after_registering = standing::Standing::Ready;
  forget_journal();
  EXPECT_EQ(press(1).kind, ReportKind::Applied) << "registered and ready goes on in the same press";
  const auto lines = journal_at_no_time();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "after registering, the helper stands Ready");
  EXPECT_EQ(lines[3], "press on set 1");
  EXPECT_EQ(sets_file(), kDevOn);
}

TEST_F(Press, WithoutAClientNothingIsAskedOrJournalled) {
  tarnwick::Around around = started.around;
  // Only the copy loses its client; started keeps its own.
  around.switching = nullptr;
  EXPECT_EQ(around.press(1, false, 0), Report::telling("There is no helper to ask here."));
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(sets_file(), before);
}

TEST(PressWithTheHelperGone, IsNoAnswerAtOnce) {
  Shell shell;
  write_sets(three_sets());
  // A fresh folder of its own, so no socket can exist at the path the caller is pointed to.
  const hosts_testing::TempDir run;
  auto started = shell.start();
  // Nobody listens where the helper would.
  started.around.switching->transport.to = std::make_shared<tarnwick::OverChannel>(
      hosts_transport_macos::channel::NamedCaller::at(run / "com.example.Tarnwick.helper.sock"));
  forget_journal();
  const std::string before = sets_file();
  const Report report = started.around.press(1, false, 0);
  EXPECT_EQ(report.kind, ReportKind::Unsure);
  EXPECT_EQ(journal_at_no_time(), asked("press on set 1", "NoAnswer"));
  EXPECT_EQ(sets_file(), before);
  // A failed connection is treated like a missing answer: the old sets stay in force and the file
  // is not touched.
  EXPECT_EQ(started.around.switching->in_force, three_sets().as_sets());
}

TEST(PressOnRefusedSets, GoesThroughTheClientButIsNotWrittenDown) {
  Shell shell;
  write_sets_text("version = 1\n[[sets]\n");
  auto started = shell.start();
  forget_journal();
  const Report report = started.around.press(0, false, 0);
  // Refused sets leave the client with none, so set 0 does not exist, nothing changes and no
  // request is made.
  EXPECT_EQ(report.kind, ReportKind::Unchanged);
  EXPECT_TRUE(shell.helper->sent.empty());
  EXPECT_EQ(journal().back(), "the press was not written down: the configuration was refused");
  // The broken text must stay as the person left it, so that it can still be repaired by hand.
  EXPECT_EQ(sets_file(), "version = 1\n[[sets]\n");
}

}  // namespace
}  // namespace tarnwick_tests
