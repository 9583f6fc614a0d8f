#pragma once
// The client side of a press: it keeps the sets it takes to be in force and
// sends the helper at most an apply and a flush request.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/switching.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_ipc/outcome.hpp"

namespace hosts_client {

using hosts_core::block::BlockSet;
using hosts_ipc::outcome::Outcome;

// The two cache options a client carries. Only `system` makes a request:
// after a press that changed the hosts file the helper is asked to flush.
struct Resets {
  bool system = true;
  bool browsers = true;
  friend bool operator==(const Resets&, const Resets&) = default;
};

// Resets { system: true, browsers: false }
std::string debug(const Resets& resets);

// The client transport: request bytes in, reply bytes out, or nothing when no
// usable reply arrived.
class Ask {
 public:
  virtual ~Ask() = default;
  virtual std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) = 0;
};

template <typename T>
concept Transport = requires(T& t, std::span<const std::uint8_t> bytes) {
  { t.ask(bytes) } -> std::convertible_to<std::optional<hosts_ipc::Bytes>>;
};

// A reply read into what the client learned: anything that does not decode
// is no answer.
Outcome read(const std::optional<hosts_ipc::Bytes>& reply);

hosts_ipc::WireSet as_wire(const BlockSet& set);

// The set's texts moved into its wire form, and moved back again: a request
// of a megabyte is encoded without a copy of its lines.
hosts_ipc::WireSet lend_to_wire(BlockSet& set);
void take_back(BlockSet& set, hosts_ipc::WireSet& wire);

template <Transport T>
struct Switching {
  std::vector<BlockSet> in_force;
  T transport;
  Resets resets;

  // Sends the wanted sets unless they are already in force; adopts them only
  // when the helper wrote them or already had them.
  Outcome press(std::vector<BlockSet> wanted) {
    if (wanted == in_force) return hosts_ipc::outcome::kinds::Unchanged{};
    hosts_ipc::Apply apply;
    apply.sets.reserve(wanted.size());
    for (auto& set : wanted) apply.sets.push_back(lend_to_wire(set));
    const auto request = hosts_ipc::encode_request(apply);
    for (std::size_t i = 0; i < wanted.size(); ++i) take_back(wanted[i], apply.sets[i]);
    Outcome outcome = read(transport.ask(request));
    const bool applied = std::holds_alternative<hosts_ipc::outcome::kinds::Applied>(outcome);
    if (applied || std::holds_alternative<hosts_ipc::outcome::kinds::Unchanged>(outcome)) {
      in_force = std::move(wanted);
    }
    if (applied && resets.system) {
      // The flush only helps; whatever it answers, the press is done.
      (void)transport.ask(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
    }
    return outcome;
  }

  // Switches one set of those in force over and presses the result.
  Outcome press_set(std::size_t set) { return press(hosts_core::switching::with_set_toggled(in_force, set)); }

  // Takes the given sets to be in force without asking the helper anything.
  void showing(std::vector<BlockSet> sets) { in_force = std::move(sets); }
};

}  // namespace hosts_client
