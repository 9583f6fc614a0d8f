/*
 * Fetches the feed's manifest, folds the outcome into the stored knowledge and decides when the
 * next check is due. The result of `ask` goes to `record`, whose `asked` time is what `due`
 * expects as the last check.
 */
#include "hosts_update/check.hpp"

#include <fmt/core.h>

namespace hosts_update::check {

std::string feed_address() {
  return fmt::format("https://{}{}", feed_host, feed_path);
}

std::expected<manifest::Manifest, state::Reason> ask(fetch::Fetch& fetcher) {
  auto body = fetcher.text(feed_address(), time_out);
  if (!body) return std::unexpected(body.error());
  auto manifest = manifest::Manifest::read(*body);
  if (!manifest) return std::unexpected(state::Unreadable{});
  return *manifest;
}

std::expected<state::Answer, state::Reason> record(
    const std::expected<manifest::Manifest, state::Reason>& result, state::Knowledge& knowledge,
    state::Time now) {
  // Set before the result is looked at, so a failed check also counts as the last one. The earlier
  // answer stays in place on failure.
  knowledge.asked = now;
  if (!result) {
    knowledge.failure = result.error();
    return std::unexpected(result.error());
  }
  knowledge.answer = state::Answer{result->version, result->archive, now};
  knowledge.failure.reset();
  return *knowledge.answer;
}

}  // namespace hosts_update::check

namespace hosts_update::schedule {

bool due(std::optional<state::Time> last_check, state::Time now) {
  if (!last_check) return true;
  if (now < *last_check) return true;
  // The difference of two 64-bit times may not fit in one; taken unsigned it
  // always does once now is not earlier.
  auto passed = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(*last_check);
  // With a last check at 1000, 87399 is not yet due and 87400 is.
  return passed >= static_cast<std::uint64_t>(day);
}

}  // namespace hosts_update::schedule
