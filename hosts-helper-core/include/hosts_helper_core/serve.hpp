#pragma once
// The helper's road for one message: who is calling, what is asked, and the
// answer, with every journal line the helper keeps. The daemon's main only
// wires the real channel, caller check and platform to it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts_helper_core/platform.hpp"
#include "hosts_helper_core/write.hpp"
#include "hosts_identity_macos/signature.hpp"
#include "hosts_ipc/messages.hpp"
#include "hosts_journal/throttle.hpp"

namespace hosts_helper {

// Refused with the single issue (set 0, line 0, text).
hosts_ipc::Response refused(std::string text);

}  // namespace hosts_helper

namespace hosts_helper_core::serve {

using Bytes = std::vector<std::uint8_t>;
using hosts_identity_macos::signature::AuditToken;
using hosts_identity_macos::signature::SignatureVerdict;

// Checks the caller a token names against what the helper admits.
using IdentityCheck = std::function<SignatureVerdict(const AuditToken& token)>;
// Makes the caller check of one connection, which may keep what it learned
// of the connection's process for the connection's later messages.
using ConnectionCheck = std::function<IdentityCheck()>;

// The most octets one answer may take: what one message of the channel
// carries.
inline constexpr std::size_t largest_answer_octets = 16 * 1024 * 1024;

// What every message is served with, made once at start and shared by every
// connection's handler.
struct Shared {
  explicit Shared(write::Paths paths) : paths(std::move(paths)) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  const write::Paths paths;
  // The serving lock: every step from the checks of an apply to the encoding
  // of the answer runs under it. It guards the fields below.
  std::mutex lock;
  std::uint64_t backup_counter = 0;
  // Set while a request is being served; still set afterwards only when that
  // request ended by a fatal error while it held the lock.
  bool serving = false;
  // Refusals come from anyone and cost nothing to send; their journal lines
  // are held to a burst and then one a second, the first of each kind in a
  // second always written; those left out are counted after a quiet second.
  hosts_journal::Throttle refusals{20, std::chrono::seconds(1), [this](std::uint64_t left_out) {
                                     journal_left_out(left_out);
                                   }};

 private:
  void journal_left_out(std::uint64_t left_out) const;
};

// The helper's journal file for these paths: helper.log in the store.
std::filesystem::path journal_file(const write::Paths& paths);

// Serves one message and returns the payload of its reply: empty for a
// caller that is not admitted (whose payload is then never decoded),
// otherwise the encoded answer. A message without a payload is served as
// empty bytes.
Bytes serve(Shared& shared, const std::optional<AuditToken>& token, std::span<const std::uint8_t> payload,
            const IdentityCheck& check, write::Platform& platform);

// The same road in its two halves, for a channel that asks about the caller
// before it reads the body of a message. `admit` checks the caller and
// journals a refusal; a refused caller's reply is empty. `serve_admitted`
// decodes and serves the payload of an admitted caller.
bool admit(Shared& shared, const std::optional<AuditToken>& token, const IdentityCheck& check);
// `admit` for a caller looked at when it connects, before it has asked
// anything: one refused that has `gone_unheard` by then, having sent
// nothing, asked for nothing, and its refusal is not journalled.
bool admit_connection(Shared& shared, const AuditToken& token, const IdentityCheck& check,
                      const std::function<bool()>& gone_unheard);
Bytes serve_admitted(Shared& shared, std::span<const std::uint8_t> payload, write::Platform& platform);

// The answer as it fits in `octets` once encoded: a refusal too long for it
// keeps the issues that fit, in order, and ends with one issue (set 0,
// line 0) that says how many more were left out.
hosts_ipc::Response fitted(hosts_ipc::Response response, std::size_t octets);

}  // namespace hosts_helper_core::serve
