#pragma once
// A helper that answers from a script and records every request it was
// sent, and a registration whose answers a test sets.

#include <deque>
#include <optional>
#include <vector>

#include "hosts_client/switching.hpp"
#include "hosts_ipc/codec.hpp"
#include "tarnwick/registration.hpp"

namespace tarnwick_testing {

class ScriptedHelper : public hosts_client::Ask {
 public:
  std::vector<hosts_ipc::Request> sent;
  // One reply per request; done once the script has run out.
  std::deque<std::optional<hosts_ipc::Bytes>> replies;

  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) override;

  static std::optional<hosts_ipc::Bytes> answer(const hosts_ipc::Response& response);
};

struct ScriptedRegistration {
  hosts_registration::standing::Standing now = hosts_registration::standing::Standing::Ready;
  // What registering leaves the helper at.
  hosts_registration::standing::Standing after_registering = hosts_registration::standing::Standing::Ready;
  int registered = 0;

  tarnwick::Registration seam();
};

}  // namespace tarnwick_testing
