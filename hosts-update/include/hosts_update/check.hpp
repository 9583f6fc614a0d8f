#pragma once
// Asking the update feed for the newest version, and writing down what the
// answer taught.

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "hosts_update/fetch.hpp"
#include "hosts_update/manifest.hpp"
#include "hosts_update/state.hpp"

namespace hosts_update::check {

inline constexpr std::string_view feed_host = "updates.tarnwick.example";
inline constexpr std::string_view feed_path = "/updates/zibbet/latest.toml";
inline constexpr std::chrono::seconds time_out{15};

// https://updates.tarnwick.example/updates/zibbet/latest.toml
std::string feed_address();

// The feed's manifest; a body that does not read as one is Unreadable.
std::expected<manifest::Manifest, state::Reason> ask(fetch::Fetch& fetcher);

// Notes the result of `ask` at `now` in the knowledge and gives what the
// caller journals: the new answer, or the reason of the failure.
std::expected<state::Answer, state::Reason> record(
    const std::expected<manifest::Manifest, state::Reason>& result, state::Knowledge& knowledge,
    state::Time now);

}  // namespace hosts_update::check

namespace hosts_update::schedule {

inline constexpr state::Time day = 86'400;

// Due with no earlier check, when the clock went back before it, or a whole
// day after it.
bool due(std::optional<state::Time> last_check, state::Time now);

}  // namespace hosts_update::schedule
