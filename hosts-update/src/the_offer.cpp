#include "hosts_update/the_offer.hpp"

#include <fmt/core.h>

#include "hosts_base/text.hpp"
#include "hosts_update/mine.hpp"
#include "hosts_update/version.hpp"

namespace hosts_update::install {
namespace {

std::string shown(const std::optional<std::string>& version) {
  return version ? hosts_base::quoted(*version) : std::string("no version");
}

}  // namespace

bool is_the_offer(const std::optional<std::string>& arrived, std::string_view offered,
                  const std::optional<std::string>& running) {
  if (!arrived || !running) return false;
  const auto came = version::Version::read(*arrived);
  const auto named = version::Version::read(offered);
  const auto runs = version::Version::read(*running);
  if (!came || !named || !runs) return false;
  // The text itself, not only its number: "0.3.0" and " 0.3.0" are not one offer.
  return *arrived == offered && *came == *named && *came > *runs;
}

bool TheOfferOnly::is_ours(const std::filesystem::path& bundle) {
  // Read before the seal's judge looks, which may take the bundle as its own.
  const auto arrived = mine::version_of_bundle(bundle);
  if (!seal_.is_ours(bundle)) return false;
  const bool fits = is_the_offer(arrived, offered_, running_);
  if (tell_) {
    tell_(fmt::format("the downloaded package holds {}; {} was offered over {}: {}", shown(arrived),
                      hosts_base::quoted(offered_), shown(running_), fits ? "taken" : "refused"));
  }
  return fits;
}

}  // namespace hosts_update::install
