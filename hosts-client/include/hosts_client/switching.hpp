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
  // Starts connecting before the first ask, where the transport can.
  virtual void open_ahead() {}
};

template <typename T>
concept Transport = requires(T& t, std::span<const std::uint8_t> bytes) {
  { t.ask(bytes) } -> std::convertible_to<std::optional<hosts_ipc::Bytes>>;
};

// A reply read into what the client learned: anything that does not decode
// is no answer.
Outcome read(const std::optional<hosts_ipc::Bytes>& reply);

hosts_ipc::WireSet as_wire(const BlockSet& set);

// Refused here, in the helper's own words, when the helper would refuse the
// sets for their size: such a request is never sent, so it is never told as
// one the helper did not answer, nor can it outgrow a frame.
std::optional<Outcome> too_large(std::span<const BlockSet> sets);

template <Transport T>
struct Switching {
  std::vector<BlockSet> in_force;
  T transport;
  Resets resets;

  // Sends the wanted sets unless they are already in force; adopts them only
  // when the helper wrote them or already had them.
  Outcome press(std::vector<BlockSet> wanted) {
    if (wanted == in_force) return hosts_ipc::outcome::kinds::Unchanged{};
    if (auto refused = too_large(wanted)) return std::move(*refused);
    Outcome outcome = read(transport.ask(hosts_ipc::encode_apply(wanted)));
    if (took_effect(outcome)) in_force = std::move(wanted);
    flush_after(outcome);
    return outcome;
  }

  // Switches one set of those in force over and presses the result.
  Outcome press_set(std::size_t set) {
    return press_in_place(set, [](BlockSet& s) { hosts_core::switching::switch_over(s); });
  }

  // Flips one line of a set in force and presses the result.
  Outcome press_entry(std::size_t set, std::size_t line) {
    return press_in_place(set, [line](BlockSet& s) { hosts_core::switching::flip(s, line); });
  }

  // Takes the given sets to be in force without asking the helper anything.
  void showing(std::vector<BlockSet> sets) { in_force = std::move(sets); }

 private:
  static bool took_effect(const Outcome& outcome) {
    return std::holds_alternative<hosts_ipc::outcome::kinds::Applied>(outcome) ||
           std::holds_alternative<hosts_ipc::outcome::kinds::Unchanged>(outcome);
  }

  void flush_after(const Outcome& outcome) {
    if (std::holds_alternative<hosts_ipc::outcome::kinds::Applied>(outcome) && resets.system) {
      // The flush only helps; whatever it answers, the press is done.
      (void)transport.ask(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
    }
  }

  // What `press` does with a copy of the sets in force that differs in one
  // set's flags, done on the sets in force themselves: only that set's flags
  // are kept aside, and put back unless the helper wrote or had the change.
  template <typename Change>
  Outcome press_in_place(std::size_t set, Change change) {
    if (set >= in_force.size()) return hosts_ipc::outcome::kinds::Unchanged{};
    auto& lines = in_force[set].lines;
    std::vector<bool> before(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) before[i] = lines[i].on;
    change(in_force[set]);
    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) changed = changed || before[i] != lines[i].on;
    if (!changed) return hosts_ipc::outcome::kinds::Unchanged{};
    std::optional<Outcome> refused = too_large(in_force);
    Outcome outcome = refused ? std::move(*refused) : read(transport.ask(hosts_ipc::encode_apply(in_force)));
    if (!took_effect(outcome)) {
      for (std::size_t i = 0; i < lines.size(); ++i) lines[i].on = before[i];
    }
    flush_after(outcome);
    return outcome;
  }
};

}  // namespace hosts_client
