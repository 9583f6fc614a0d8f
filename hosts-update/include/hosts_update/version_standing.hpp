#pragma once
// How the newest version compares with the one that runs.

#include <string_view>

namespace hosts_update::version {

// 0 when `latest` is newer than `running`, 1 when it is the same or older,
// 2 when either does not read as a version.
int standing(std::string_view latest, std::string_view running);

}  // namespace hosts_update::version
