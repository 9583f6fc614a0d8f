/*
 * Carries out one parsed command and returns its rows and outcome code, printing nothing itself.
 * run supplies the real system's seams, and run_with picks the handler by the command's type, so a
 * caller can put its own helper, sets and hosts file path in Seams. Switching needs a ready
 * helper, while status needs just the sets and the hosts file.
 */
#include "hosts_cli/run.hpp"

#include "hosts_cli/help.hpp"
#include "hosts_cli/status.hpp"

namespace hosts_cli::run {
namespace {

CommandOutcome configuration_refused(const std::string& why) {
  return CommandOutcome::line(outcome::code::could_not, "The configuration could not be read: " + why);
}

}  // namespace

CommandOutcome switch_sets(const apply::Toggle& toggle, const Seams& seams) {
  // A ready helper is connected to first: it looks at this process while the
  // sets are read, which takes longest. What is said keeps its order.
  const bool ready = seams.helper_ready();
  std::unique_ptr<hosts_client::Ask> connection;
  if (ready) {
    connection = seams.connect();
    connection->open_ahead();
  }
  auto sets = seams.read_sets();
  // When the sets are unreadable and the helper is unapproved too, the configuration message is
  // the one given.
  if (!sets) return configuration_refused(sets.error());
  // The standing comes before any name, so an unapproved helper always says so.
  if (!ready) {
    return CommandOutcome::line(
        outcome::code::not_approved,
        "The helper has not been approved, so nothing can be applied. Open Tarnwick and "
        "approve it in System Settings, then try again.");
  }
  // connection is set here, since an unready helper has returned above. The transport gets a bare
  // pointer, so connection must stay declared before switching: locals are destroyed in reverse
  // order, and it has to go last.
  apply::ToolSwitching switching{std::move(*sets), apply::ToolTransport{connection.get()}, seams.resets()};
  return apply::apply_toggle(toggle, switching);
}

CommandOutcome status(const Seams& seams) {
  const auto sets = seams.read_sets();
  if (!sets) return configuration_refused(sets.error());
  // A hosts file that cannot be opened gives no managed sets, so each configured set is then
  // listed as off.
  return CommandOutcome{status::status_rows(*sets, status::managed_sets(seams.hosts_file())),
                        outcome::code::done};
}

CommandOutcome run_with(const parse::Command& command, const Seams& seams) {
  struct Runner {
    const Seams& seams;
    CommandOutcome operator()(const parse::Help&) const {
      CommandOutcome outcome;
      for (auto& line : help::help_lines()) outcome.rows.push_back({std::move(line), outcome::Tone::Plain});
      return outcome;
    }
    CommandOutcome operator()(const parse::Status&) const { return status(seams); }
    CommandOutcome operator()(const parse::Switch& s) const { return switch_sets(s.toggle, seams); }
    CommandOutcome operator()(const parse::Install& i) const { return seams.install(i.directory); }
    CommandOutcome operator()(const parse::Update&) const { return seams.update(); }
  };
  return std::visit(Runner{seams}, command);
}

CommandOutcome run(const parse::Command& command) {
  return run_with(command, system_seams());
}

}  // namespace hosts_cli::run
