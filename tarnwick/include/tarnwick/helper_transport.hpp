#pragma once
// The application's way to the helper: the connection the helper client
// asks through, and the client over it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "hosts_client/switching.hpp"
#include "hosts_transport_macos/channel.hpp"

namespace tarnwick {

// The application's one connection to the helper, as the client's transport.
class OverChannel final : public hosts_client::Ask {
 public:
  explicit OverChannel(hosts_transport_macos::channel::NamedCaller caller) : caller_(std::move(caller)) {}
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) override;

 private:
  hosts_transport_macos::channel::NamedCaller caller_;
};

// Where no helper may be reached: every request goes unanswered.
class NoHelper final : public hosts_client::Ask {
 public:
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t>) override;
};

// The helper client's transport: the connection it was given.
struct Channel {
  std::shared_ptr<hosts_client::Ask> to;
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) { return to->ask(request); }
};
using Client = hosts_client::Switching<Channel>;

}  // namespace tarnwick
