#pragma once
// The words of the settings window's update line: what a check found, why a
// check or a download failed, and why an install stopped. None of them ends
// with a period.

#include <optional>
#include <string>
#include <string_view>

#include "hosts_update/refusal.hpp"
#include "hosts_update/state.hpp"

namespace hosts_ui::updates {

std::string why_it_failed(const hosts_update::state::Reason& reason);

// None while nothing has been learned yet: the line stays empty.
std::optional<std::string> what_the_check_said(const hosts_update::state::Showing& showing);

std::string why_the_update_stopped(const hosts_update::install::Refusal& refusal);

// What the line says while an install runs, when this copy has no bundle to
// replace, and once the new version is in place.
inline constexpr std::string_view installing = "Installing…";
inline constexpr std::string_view not_in_a_package =
    "This copy was not installed as an application, so it cannot replace itself";
std::string installed(std::string_view version);

}  // namespace hosts_ui::updates
