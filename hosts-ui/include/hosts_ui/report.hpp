#pragma once
// What the panel or the editor says after a helper answer, and for a few
// notices of the shell's own: a heading, complaint lines and a kind that
// picks the colours.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_ipc/outcome.hpp"

namespace hosts_ui::report {

// The numbers of Report::kind, used as they are by the panel's report box.
// The markup reads them by these names (`ReportKind.Refused`), handed over
// by the toolkit side.
enum class ReportKind : std::uint8_t {
  Applied = 0,
  Unchanged = 1,
  Refused = 2,
  Unsure = 3,
  OlderHelper = 4,
};

// The number the report box is given when there is no report: the box
// hides for it and for any number below it.
inline constexpr int no_report = -1;

struct Complaint {
  std::string set_name;  // empty until naming_the_sets fills it
  std::string message;   // the helper's reason, as sent
  std::size_t set_index = 0;
  std::size_t line = 0;  // from 1; 0 for the set or the whole request
  friend bool operator==(const Complaint&, const Complaint&) = default;
};

// "{}, line {}: {}" with the set's name, or "set {}, line {}: {}" with its
// position from 1 when the name is empty.
std::string written(const Complaint& complaint);

struct Report {
  std::string heading;
  std::vector<Complaint> complaints;
  ReportKind kind = ReportKind::Applied;
  friend bool operator==(const Report&, const Report&) = default;

  static Report of(const hosts_ipc::outcome::Outcome& outcome);
  static Report saying(std::string heading);
  static Report telling(std::string heading);
};

Report naming_the_sets(const hosts_ipc::outcome::Outcome& outcome, std::span<const std::string> names);
Report about_an_old_helper(std::string_view helper_label);
std::string how_to_restart_the_helper(std::string_view helper_label);

}  // namespace hosts_ui::report
