#pragma once
// The daemon: the channel's listener wired to the serving road.

#include <memory>

#include "hosts_helper_core/platform.hpp"
#include "hosts_helper_core/serve.hpp"
#include "hosts_transport_macos/channel.hpp"

namespace hosts_helper {

// The handler each new connection gets: it serves the connection's messages
// one after another with the shared state, a caller check of its own (made
// by `check_for_connection`) and the platform, and replies to each on the
// connection it came on. The platform must outlive the listener.
hosts_transport_macos::channel::NamedListener::PeerHandler peer_handler(
    std::shared_ptr<hosts_helper_core::serve::Shared> shared,
    hosts_helper_core::serve::ConnectionCheck check_for_connection,
    hosts_helper_core::write::Platform& platform);

// Process settings the daemon starts with: umask 022, and large buffers
// kept in one heap that is handed back to the system once the helper is
// idle, but for a reserve (see Trimmer), so a burst of large requests does
// not stay resident and requests in a row do not touch fresh pages.
void prepare_process();

// The daemon's entry: listens on the helper label's channel with the
// system's paths, the built-in caller check and the real platform, and
// serves for good. Returns only when it cannot listen.
int main();

}  // namespace hosts_helper
