#include "hosts_client/switching.hpp"

#include <fmt/format.h>

#include "hosts_base/text.hpp"

namespace hosts_client {

namespace kinds = hosts_ipc::outcome::kinds;

std::string debug(const Resets& resets) {
  return fmt::format("Resets {{ system: {}, browsers: {} }}", hosts_base::flag(resets.system),
                     hosts_base::flag(resets.browsers));
}

Outcome read(const std::optional<hosts_ipc::Bytes>& reply) {
  if (!reply) return kinds::NoAnswer{};
  const auto response = hosts_ipc::decode_response(*reply);
  if (!response) return kinds::NoAnswer{};
  struct Reader {
    Outcome operator()(const hosts_ipc::Applied&) const { return kinds::Applied{}; }
    Outcome operator()(const hosts_ipc::Unchanged&) const { return kinds::Unchanged{}; }
    Outcome operator()(const hosts_ipc::Refused& refused) const { return kinds::Refused{refused.issues}; }
    Outcome operator()(const hosts_ipc::NotUnderstood&) const { return kinds::NotUnderstood{}; }
  };
  return std::visit(Reader{}, *response);
}

hosts_ipc::WireSet as_wire(const BlockSet& set) {
  hosts_ipc::WireSet wire{set.name, {}};
  wire.lines.reserve(set.lines.size());
  for (const auto& line : set.lines) wire.lines.push_back({line.text, line.on});
  return wire;
}

}  // namespace hosts_client
