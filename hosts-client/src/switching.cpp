/*
 * Turns replies from the helper into outcomes and block sets into their wire form, and measures a
 * request before it is sent. The pressing code in the header checks the size first and hands the
 * transport's reply to `read` only if the request went out.
 */
#include "hosts_client/switching.hpp"

#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_ipc/size.hpp"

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
  // The visitor has one overload for each kind of reply, so a new kind without its own overload
  // would not compile.
  return std::visit(Reader{}, *response);
}

std::optional<Outcome> too_large(std::span<const BlockSet> sets) {
  const std::size_t octets = hosts_ipc::request_octets(sets);
  // A request of exactly the largest size still passes.
  if (octets <= hosts_ipc::largest_request_octets) return std::nullopt;
  return kinds::Refused{{hosts_ipc::Issue{
      .set_index = 0,
      .line_number = 0,
      .reason = hosts_ipc::request_size_text(octets, hosts_ipc::largest_request_octets)}}};
}

// Only the name and each line's text and flag are carried over, in their order.
hosts_ipc::WireSet as_wire(const BlockSet& set) {
  hosts_ipc::WireSet wire{set.name, {}};
  wire.lines.reserve(set.lines.size());
  for (const auto& line : set.lines) wire.lines.push_back({line.text, line.on});
  return wire;
}

}  // namespace hosts_client
