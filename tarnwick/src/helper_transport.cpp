/*
 * Asks over a channel by forwarding to its caller, or answers none without one.
 */
#include "tarnwick/helper_transport.hpp"

namespace tarnwick {

std::optional<hosts_ipc::Bytes> OverChannel::ask(std::span<const std::uint8_t> request) {
  return caller_.ask(request);
}

std::optional<hosts_ipc::Bytes> NoHelper::ask(std::span<const std::uint8_t>) {
  return std::nullopt;
}

}  // namespace tarnwick
