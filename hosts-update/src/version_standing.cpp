/*
 * Compares two version texts: 0 means the latest is newer, 1 that it is not, 2 that one is
 * unreadable.
 */
#include "hosts_update/version_standing.hpp"

#include "hosts_update/version.hpp"

namespace hosts_update::version {

int standing(std::string_view latest, std::string_view running) {
  const auto newest = Version::read(latest);
  const auto current = Version::read(running);
  if (!newest || !current) return 2;
  return *newest > *current ? 0 : 1;
}

}  // namespace hosts_update::version
