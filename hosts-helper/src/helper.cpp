#include "hosts_helper/helper.hpp"

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_identity_macos/signature.hpp"
#include "hosts_privsep_macos/platform.hpp"
#include "hosts_transport_macos/caller.hpp"
#include "hosts_helper/trimmer.hpp"

namespace hosts_helper {

namespace channel = hosts_transport_macos::channel;
namespace serve = hosts_helper_core::serve;

namespace {

// One request served, as the trimmer counts them.
class InFlight {
 public:
  InFlight() = default;
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  ~InFlight() {
    if (started_) Trimmer::process().finished();
  }
  void start() {
    Trimmer::process().started();
    started_ = true;
  }

 private:
  bool started_ = false;
};

}  // namespace

channel::NamedListener::PeerHandler peer_handler(std::shared_ptr<serve::Shared> shared,
                                                 serve::ConnectionCheck check_for_connection,
                                                 hosts_helper_core::write::Platform& platform) {
  return [shared = std::move(shared), check_for_connection = std::move(check_for_connection),
          &platform](channel::PeerConnection& peer) -> channel::NamedListener::EventHandler {
    // A process in a namespace of its own may forge the sender of what it
    // sends: refused before anything it sent is read. One that has gone
    // without a word by then (a look whether the helper runs, a run of the
    // tool that had nothing to ask) went away, which is journalled nowhere.
    if (!serve::admit_connection(*shared, peer.process(), hosts_identity_macos::signature::check_namespaces,
                                 [&peer] { return peer.left_unheard(); }))
      return {};
    // This connection's own: what it keeps of the caller serves no other.
    const serve::IdentityCheck check = check_for_connection();
    // Checked once before the go-ahead, its verdict unused: what that check
    // keeps of the bundle spares the first message the hashing, while the
    // caller is still getting it ready. Every message is checked as before.
    // A connection closed at once (a probe) is not worth the look.
    if (!peer.hung_up()) (void)check(peer.process());
    // The caller is checked as soon as a message's header is in, so that the
    // body of a caller who is refused is never kept.
    peer.set_screen([shared, check](const std::optional<serve::AuditToken>& token) {
      return serve::admit(*shared, hosts_transport_macos::caller::naming_a_process(token), check);
    });
    return [shared, check, &platform](const channel::Object* event) {
      // The peer went away, or the connection broke: nothing to answer.
      if (channel::is_error(event)) return;
      const channel::Dictionary& message = std::get<channel::Dictionary>(*event);
      const channel::PeerConnection* remote = channel::remote_connection(message);
      // Declared first, so it ends last: after the answer is sent and freed.
      InFlight in_flight;
      serve::Bytes answer;
      bool admitted = false;
      if (remote != nullptr && !remote->screened_out()) {
        // Admitted on its header; the whole message must have come from it.
        const auto token = hosts_transport_macos::caller::audit_token_of(remote);
        // Served where it arrived: the payload is never copied.
        const std::span<const std::uint8_t> payload = message.payload
                                                          ? std::span<const std::uint8_t>(*message.payload)
                                                          : std::span<const std::uint8_t>();
        if (token) {
          in_flight.start();
          admitted = true;
          answer = serve::serve_admitted(*shared, payload, platform);
        } else {
          serve::admit(*shared, std::nullopt, check);
        }
      }
      auto reply = channel::create_reply(message);
      if (!reply || remote == nullptr) return;
      // A refused caller's empty answer is its last: the connection ends, so
      // that refusals keep no slot.
      if (!admitted) remote->peer().end_after_reply();
      reply->payload = std::move(answer);
      channel::send_message(*remote, *reply);
    };
  };
}

void prepare_process() {
  // Nothing of root's is left to an inherited umask.
  ::umask(022);
  // Requests are served one at a time on whichever connection's thread
  // holds the lock; with an arena per thread, each thread would keep the
  // peak of the largest request it ever served.
  ::mallopt(M_ARENA_MAX, 1);
  // Large buffers come from the heap, even the first ones, so that a request
  // reuses the pages of the one before instead of mapping fresh ones; the
  // heap is given back only when the helper is idle (see Trimmer), never on
  // every free.
  // Beyond the largest threshold the heap takes, a buffer would still be
  // mapped afresh (a hosts file of tens of megabytes read whole), so the
  // heap serves every size.
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_MMAP_MAX, 0);
  ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

int main() {
  prepare_process();
  auto shared = std::make_shared<serve::Shared>(hosts_helper_core::write::Paths::system());
  static hosts_privsep_macos::platform::MacPlatform platform(true);
  // Each connection keeps the digests of its caller's bundle from one
  // message to the next; its first message has the bundle hashed in full.
  serve::ConnectionCheck check = [] {
    return [kept = std::make_shared<hosts_identity_macos::signature::KeptDigests>()](
               const serve::AuditToken& token) {
      return hosts_identity_macos::signature::check_caller(token, *kept);
    };
  };
  auto listener = channel::NamedListener::listen(hosts_identity_macos::identity::helper_label,
                                                 peer_handler(std::move(shared), std::move(check), platform));
  if (!listener) {
    fmt::print(stderr, "TarnwickHelper: cannot listen: {}\n", listener.error());
    return 1;
  }
  listener->run_forever();
}

}  // namespace hosts_helper
