#pragma once
// The removal road: the helper puts the hosts file back and deletes its store,
// then the helper's registration and the person's files are taken away.

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_client/switching.hpp"

namespace hosts_client {

enum class RemovalStep { PuttingBack, Unregistering, Forgetting };

std::string_view text_of(RemovalStep step);

struct Attempt {
  RemovalStep step = RemovalStep::PuttingBack;
  std::string why;  // empty when the step succeeded
  friend bool operator==(const Attempt&, const Attempt&) = default;
};

struct Removal {
  std::vector<Attempt> attempts;
  bool old_helper = false;  // the helper did not understand the request

  // One line per attempt: "{step}: done" or "{step}: {why}".
  std::string describe() const;
  bool succeeded() const;
};

// A later step of the road: success, or why it failed.
using Step = std::function<std::expected<void, std::string>()>;

Removal remove(Ask& transport, const Step& unregister, const Step& forget);

}  // namespace hosts_client
