/*
 * Runs a removal as a fixed sequence and records how each step ended. The helper is asked first,
 * and its reply becomes either an empty text, meaning success, or a reason. Only after success do
 * the two steps supplied by the caller run, and the record can then be printed or tested as a
 * whole.
 */
#include "hosts_client/removal.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace hosts_client {

namespace kinds = hosts_ipc::outcome::kinds;

std::string_view text_of(RemovalStep step) {
  switch (step) {
    case RemovalStep::PuttingBack:
      return "putting the system file back and removing what was kept";
    case RemovalStep::Unregistering:
      return "unregistering the helper";
    case RemovalStep::Forgetting:
      return "forgetting the sets, the settings and the journal";
  }
  return "";
}

std::string Removal::describe() const {
  std::string text;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    if (i > 0) text += "\n";
    const auto& a = attempts[i];
    text += fmt::format("{}: {}", text_of(a.step), a.why.empty() ? std::string_view("done") : a.why);
  }
  return text;
}

// True for an empty list as well, though `remove` records at least one attempt.
bool Removal::succeeded() const {
  return std::all_of(attempts.begin(), attempts.end(), [](const Attempt& a) { return a.why.empty(); });
}

namespace {

// Empty means success to the callers, so every other outcome must yield some text. Of several
// issues only the first is told.
std::string why_of(const Outcome& outcome) {
  if (std::holds_alternative<kinds::Applied>(outcome) || std::holds_alternative<kinds::Unchanged>(outcome)) {
    return "";
  }
  if (const auto* refused = std::get_if<kinds::Refused>(&outcome)) {
    // A refusal always stops the road, also one whose first reason is empty.
    if (refused->issues.empty() || refused->issues.front().reason.empty()) return "the helper declined";
    return refused->issues.front().reason;
  }
  if (std::holds_alternative<kinds::NotUnderstood>(outcome)) {
    return "the helper is an older build and did not understand the request";
  }
  return "the helper did not answer";
}

// A step that fails with an empty error text would count as done.
std::string failure_of(const Step& step) {
  const auto result = step();
  return result ? std::string() : result.error();
}

}  // namespace

Removal remove(Ask& transport, const Step& unregister, const Step& forget) {
  const auto outcome = read(transport.ask(hosts_ipc::encode_request(hosts_ipc::RemoveEverything{})));
  Removal removal;
  removal.attempts.push_back({RemovalStep::PuttingBack, why_of(outcome)});
  if (!removal.attempts.front().why.empty()) {
    // The person's files stay whenever the system file could not be put back.
    removal.old_helper = std::holds_alternative<kinds::NotUnderstood>(outcome);
    return removal;
  }
  removal.attempts.push_back({RemovalStep::Unregistering, failure_of(unregister)});
  // Forgetting runs even when unregistering failed; both results are recorded, so one failure does
  // not hide the other.
  removal.attempts.push_back({RemovalStep::Forgetting, failure_of(forget)});
  return removal;
}

}  // namespace hosts_client
