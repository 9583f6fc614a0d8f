/*
 * Turns the outcome of a name cache flush into a response for the caller.
 */
#include "hosts_helper_core/answer.hpp"

#include <fmt/core.h>

namespace hosts_helper_core::serve {

hosts_ipc::Response answer_to(const std::expected<write::Flushed, std::string>& flushed) {
  // Success counts as applied even when no cache was there to drop.
  if (flushed) return hosts_ipc::Applied{};
  return hosts_ipc::Refused{
      {hosts_ipc::Issue{.set_index = 0,
                        .line_number = 0,
                        .reason = fmt::format("the name cache would not drop: {}", flushed.error())}}};
}

}  // namespace hosts_helper_core::serve
