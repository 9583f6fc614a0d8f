/*
 * Turns the outcome of a request into a report: a heading, a kind and the complaints to list.
 * Report::of chooses the wording by the outcome's alternative and leaves the set names empty.
 * naming_the_sets then fills them in by index, and written makes one line of a complaint, with the
 * set's number where no name was found.
 */
#include "hosts_ui/report.hpp"

#include <fmt/format.h>

#include <utility>

namespace hosts_ui::report {

namespace kinds = hosts_ipc::outcome::kinds;

std::string written(const Complaint& complaint) {
  if (complaint.set_name.empty()) {
    // Set indexes count from zero and readers from one, so index 0 is written as "set 1"; the line
    // number is printed as it came.
    return fmt::format("set {}, line {}: {}", complaint.set_index + 1, complaint.line, complaint.message);
  }
  return fmt::format("{}, line {}: {}", complaint.set_name, complaint.line, complaint.message);
}

namespace {

// There is no catch-all overload, so an outcome alternative without a wording here does not
// compile.
struct FromOutcome {
  Report operator()(const kinds::Unchanged&) const { return {"Already as asked", {}, ReportKind::Unchanged}; }
  Report operator()(const kinds::Applied&) const { return {"Applied", {}, ReportKind::Applied}; }
  Report operator()(const kinds::Refused& refused) const {
    Report report{"Not written", {}, ReportKind::Refused};
    for (const auto& issue : refused.issues) {
      report.complaints.push_back(
          {.set_name = {}, .message = issue.reason, .set_index = issue.set_index, .line = issue.line_number});
    }
    return report;
  }
  Report operator()(const kinds::NotUnderstood&) const {
    return {"The helper is an older build than this app", {}, ReportKind::OlderHelper};
  }
  Report operator()(const kinds::NoAnswer&) const {
    return {"No answer \u2014 the file may or may not have changed", {}, ReportKind::Unsure};
  }
};

}  // namespace

Report Report::of(const hosts_ipc::outcome::Outcome& outcome) {
  return std::visit(FromOutcome{}, outcome);
}

// The heading is the caller's own, shown with the kind of a success; telling does the same with
// the kind of an unsure answer.
Report Report::saying(std::string heading) {
  return {std::move(heading), {}, ReportKind::Applied};
}

Report Report::telling(std::string heading) {
  return {std::move(heading), {}, ReportKind::Unsure};
}

Report naming_the_sets(const hosts_ipc::outcome::Outcome& outcome, std::span<const std::string> names) {
  Report report = Report::of(outcome);
  for (auto& complaint : report.complaints) {
    // With two names, index 1 takes the second one, while index 2 keeps its empty name and is
    // written as "set 3".
    if (complaint.set_index < names.size()) complaint.set_name = names[complaint.set_index];
  }
  return report;
}

Report about_an_old_helper(std::string_view helper_label) {
  return {fmt::format(
              "The helper is an older build than this app, so it did not understand what was asked.\n\n{}",
              how_to_restart_the_helper(helper_label)),
          {},
          ReportKind::OlderHelper};
}

std::string how_to_restart_the_helper(std::string_view helper_label) {
  // With -k launchctl kills a running helper before starting it; without it a running one would
  // stay as it is.
  return fmt::format("Restart it and try again:\n\nsudo launchctl kickstart -k system/{}", helper_label);
}

}  // namespace hosts_ui::report
