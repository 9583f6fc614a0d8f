/*
 * Carries out on, off and toggle against the sets in force. The target is first resolved to a set
 * or a line; a word that fits nothing or too much ends there with the wrong-request code, before
 * anything is pressed. Otherwise the current state is compared with the wanted one, and a press is
 * made through `switching` only if they differ. The helper's answer to that press is then turned
 * into rows and an exit code by `report`.
 */
#include "hosts_cli/apply.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "hosts_base/text.hpp"

#include "hosts_cli/addressing.hpp"
#include "hosts_core/switching.hpp"

namespace hosts_cli::apply {
namespace {

namespace kinds = hosts_ipc::outcome::kinds;
using outcome::code::done;
using outcome::code::wrong_request;

std::string_view state_word(bool on) {
  return on ? "on" : "off";
}

std::string join(const std::vector<std::string>& texts) {
  return fmt::format("{}", fmt::join(texts, ", "));
}

// Switches a whole set. On for a set in force, or off for one that is not, ends with code 0 and no
// press; toggle always presses.
CommandOutcome set_rule(SwitchKind kind, std::size_t set, ToolSwitching& switching) {
  const auto& name = switching.in_force[set].name;
  // Read before the press, because C++ leaves open whether the press or the success text below is
  // evaluated first. The text must therefore rest on this saved value: a set that was on is
  // reported as off.
  const bool was_on = hosts_core::switching::in_force(switching.in_force[set]);
  const auto already = [&](bool on) {
    return CommandOutcome::line(done, fmt::format("\u201c{}\u201d is already {}", name, state_word(on)));
  };
  if (kind == SwitchKind::On && was_on) return already(true);
  if (kind == SwitchKind::Off && !was_on) return already(false);
  // The press changes only the set's flags where it stands, so the name
  // stays the set's own.
  return report(switching.press_set(set), fmt::format("\u201c{}\u201d is {}", name, state_word(!was_on)));
}

}  // namespace

std::vector<std::string> names(const std::vector<BlockSet>& sets) {
  std::vector<std::string> all;
  all.reserve(sets.size());
  for (const auto& set : sets) all.push_back(set.name);
  return all;
}

std::vector<std::string> refusal_lines(const std::vector<hosts_ipc::Issue>& issues) {
  std::vector<std::string> lines;
  lines.reserve(issues.size());
  for (const auto& issue : issues)
    lines.push_back(fmt::format("line {}: {}", issue.line_number, issue.reason));
  return lines;
}

// Turns the helper's answer into an outcome. The caller words `success` without knowing the
// answer, so it is shown only when the change was applied or nothing had to change; every other
// answer drops it.
CommandOutcome report(const hosts_client::Outcome& outcome, std::string success) {
  if (std::holds_alternative<kinds::Unchanged>(outcome) || std::holds_alternative<kinds::Applied>(outcome)) {
    return CommandOutcome::line(done, std::move(success));
  }
  if (const auto* refused = std::get_if<kinds::Refused>(&outcome)) {
    // A refusal without issues would otherwise print no rows at all, leaving only the exit status
    // to tell of it.
    if (refused->issues.empty()) {
      return CommandOutcome::line(outcome::code::could_not, "The helper declined the change.");
    }
    CommandOutcome result;
    result.code = outcome::code::could_not;
    for (auto& line : refusal_lines(refused->issues))
      result.rows.push_back({std::move(line), outcome::Tone::Plain});
    return result;
  }
  if (std::holds_alternative<kinds::NotUnderstood>(outcome)) {
    return CommandOutcome::line(
        outcome::code::older_helper,
        "The helper is an older build and did not understand the request \u2014 restart "
        "or reinstall it.");
  }
  // Whatever is none of the kinds above ends here. The change may or may not have been made, so
  // the text advises a look at the state: a second toggle could undo the first.
  return CommandOutcome::line(
      outcome::code::no_answer,
      "The helper did not answer, so the result is unknown \u2014 check the state rather "
      "than pressing again.");
}

CommandOutcome ambiguous(std::string_view word, const std::vector<std::string>& candidates) {
  return CommandOutcome::line(wrong_request,
                              fmt::format("\u201c{}\u201d fits more than one: {}", word, join(candidates)));
}

// Also lists the existing set names, so that a mistyped word can be corrected at once. `kind` says
// what was searched for: "set or entry" for a single word, "set" for the first of two.
CommandOutcome not_found(std::string_view kind, std::string_view word,
                         const std::vector<std::string>& set_names) {
  CommandOutcome result;
  result.code = wrong_request;
  result.rows.push_back(
      {fmt::format("There is no {} called \u201c{}\u201d", kind, word), outcome::Tone::Plain});
  result.rows.push_back({fmt::format("Sets: {}", join(set_names)), outcome::Tone::Plain});
  return result;
}

// Switches one line of a set. Both indices must be valid in `in_force`, as those found by the
// addressing functions are.
CommandOutcome toggle_entry(SwitchKind kind, std::size_t set, std::size_t line, ToolSwitching& switching) {
  const auto& sets = switching.in_force;
  // A trimmed copy, used only in the messages; the press goes by index.
  const std::string text(hosts_base::trim_white_space(sets[set].lines[line].text));
  const std::string& name = sets[set].name;
  const bool was_on = sets[set].lines[line].on;
  // Toggle wants the opposite of the present state, while on and off want a fixed one. For a line
  // that is on, toggle and off give false and go on to the press; on gives true and stops below as
  // already on.
  const bool wanted = kind == SwitchKind::Toggle ? !was_on : kind == SwitchKind::On;
  if (kind != SwitchKind::Toggle && was_on == wanted) {
    return CommandOutcome::line(
        done, fmt::format("\u201c{}\u201d in \u201c{}\u201d is already {}", text, name, state_word(wanted)));
  }
  // The press changes only the line's flag where it stands, so the name
  // read above is still the set's own.
  return report(switching.press_entry(set, line),
                fmt::format("\u201c{}\u201d in \u201c{}\u201d is {}", text, name, state_word(wanted)));
}

// A single word may name a set or a host in any set. With two words the first must be a set, and
// the host is looked for in that set alone, which settles a host that several sets carry.
CommandOutcome apply_toggle(const Toggle& toggle, ToolSwitching& switching) {
  using namespace addressing;
  const std::vector<BlockSet>& sets = switching.in_force;
  if (const auto* named = std::get_if<targets::Named>(&toggle.target)) {
    const auto addressed = address_word(named->word, sets);
    if (const auto* a = std::get_if<addressed::Ambiguous>(&addressed))
      return ambiguous(named->word, a->candidates);
    if (const auto* n = std::get_if<addressed::NotFound>(&addressed)) {
      return not_found("set or entry", named->word, n->set_names);
    }
    if (const auto* e = std::get_if<addressed::Entry>(&addressed)) {
      return toggle_entry(toggle.kind, e->set, e->line, switching);
    }
    // Only a set is left once the other three results have returned, so this get cannot throw.
    return set_rule(toggle.kind, std::get<addressed::Set>(addressed).set, switching);
  }
  const auto& pair = std::get<targets::Pair>(toggle.target);
  const auto set = find_set(pair.set, sets);
  if (std::holds_alternative<Found<SetAt>::Nothing>(set.result))
    return not_found("set", pair.set, names(sets));
  if (const auto* several = std::get_if<Found<SetAt>::Several>(&set.result)) {
    return ambiguous(pair.set, several->candidates);
  }
  // Nothing and Several have returned above, so exactly one set remains.
  const std::size_t index = std::get<Found<SetAt>::One>(set.result).at.set;
  const auto entry = find_entry_in(index, sets, pair.host);
  if (std::holds_alternative<Found<LineAt>::Nothing>(entry.result)) {
    return CommandOutcome::line(
        wrong_request, fmt::format("No entry of \u201c{}\u201d carries {}", sets[index].name, pair.host));
  }
  if (const auto* several = std::get_if<Found<LineAt>::Several>(&entry.result)) {
    return ambiguous(pair.host, several->candidates);
  }
  const auto at = std::get<Found<LineAt>::One>(entry.result).at;
  return toggle_entry(toggle.kind, at.set, at.line, switching);
}

}  // namespace hosts_cli::apply
