/*
 * Plays the helper and its registration: ask keeps the decoded request and gives the next scripted
 * reply, while the seam works on the fields of the struct it came from, which must outlive it.
 */
#include "tarnwick_testing/scripted_helper.hpp"

namespace tarnwick_testing {

std::optional<hosts_ipc::Bytes> ScriptedHelper::ask(std::span<const std::uint8_t> request) {
  auto decoded = hosts_ipc::decode_request(request);
  if (decoded) sent.push_back(std::move(*decoded));
  std::optional<hosts_ipc::Bytes> reply = answer(hosts_ipc::Applied{});
  // A scripted empty reply replaces the default too, so silence can be scripted.
  if (!replies.empty()) {
    reply.swap(replies.front());
    replies.pop_front();
  }
  return reply;
}

std::optional<hosts_ipc::Bytes> ScriptedHelper::answer(const hosts_ipc::Response& response) {
  return hosts_ipc::encode_response(response);
}

tarnwick::Registration ScriptedRegistration::seam() {
  return {[this] { return now; },
          [this] {
            ++registered;
            now = after_registering;
            return now;
          }};
}

}  // namespace tarnwick_testing
