#pragma once
// The listening end of a service's socket. Every connection is served on a
// thread of its own, its messages one at a time; the handler sees each
// message with the kernel's word on whether it came from the process that
// opened the connection.
//
// A new connection's process is pinned first (by the kernel's pidfd of the
// connecting process, or else by its process id now, with its program
// image); only when nothing has arrived yet does the client get the
// go-ahead, so nothing it sent before it was pinned is ever taken as its own.
// Connections that send nothing for `idle_timeout` are closed, and no user
// may hold more than `max_per_user` of the `max_connections` slots. When all
// are taken, a user holding fewer than another is admitted by closing that
// other user's connection that has waited longest between frames (since its
// go-ahead or its last reply); a user at their share, or one whom no other
// user holds more than, by closing their own longest waiting connection.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "hosts_base/io.hpp"
#include "service_channel/frame.hpp"
#include "service_channel/socket.hpp"

namespace service_channel {

// The connection a message came on, as its handler sees it.
class Peer {
 public:
  Peer(hosts_base::Fd fd, Credentials credentials, hosts_base::Fd pidfd, hosts_base::Fd image,
       std::chrono::milliseconds send_timeout);
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // The process that opened the connection, as the kernel saw it then.
  const Credentials& credentials() const { return credentials_; }
  // A pidfd of that process, or -1 when it could not be pinned; valid for as
  // long as the connection is being served.
  int pidfd() const { return pidfd_.get(); }
  // /proc/<pid>/auxv of that process, opened once it was pinned: bound to
  // the program it ran then. -1 when it could not be pinned.
  int image() const { return image_.get(); }
  // Sends the reply to the message being handled; false when it could not,
  // or when it is too large for one frame.
  // A message left without a reply ends the connection, so that its sender
  // learns at once that no answer is coming.
  bool send(const Message& reply);

  // True when the process has closed its end of the connection.
  bool hung_up() const;
  // True when it closed its end without sending anything: it asked nothing.
  bool left_unheard() const;

  // Closes the connection once the message in hand is replied to.
  void end_after_reply();
  bool ending() const { return ending_; }

  // Used by the listener around each message. `about_to_reply` runs just
  // before a reply's octets go out, so that what the listener notes of it
  // precedes anything the client does on seeing the reply.
  void expect_reply() { replied_ = false; }
  bool replied() const { return replied_; }
  void about_to_reply(std::function<void()> note) { about_to_reply_ = std::move(note); }

 private:
  bool replied_ = true;
  std::function<void()> about_to_reply_;
  bool ending_ = false;
  Credentials credentials_;
  hosts_base::Fd pidfd_;
  hosts_base::Fd image_;
  // Last, so that the connection is the first to close.
  hosts_base::Fd fd_;
};

// A message whose header has arrived, before its body is read. `from_peer`
// is as for `Received`, so far. A handler that sets `wanted` to false has
// the body read and dropped, never kept; the message then arrives without
// its payload and with `skipped` set.
struct Arriving {
  bool from_peer = false;
  std::size_t length = 0;
  bool wanted = true;
};

// One message. `from_peer` is true only when every octet of its frame came
// with the credentials of the process that opened the connection, and that
// process is pinned; anything else is a message nobody can vouch for.
struct Received {
  Message message;
  bool from_peer = false;
  bool skipped = false;
};
// The connection has ended: the peer went away, broke the framing, or stalled
// in the middle of a frame. It is the last event of a connection.
struct Closed {};
using Event = std::variant<Arriving, Received, Closed>;

struct ListenerOptions {
  // Connections beyond this are closed at once, unless they make room (see
  // above).
  std::size_t max_connections = 64;
  // A frame must arrive whole within this time of its first octet, and a
  // reply must be taken within it.
  std::chrono::milliseconds stall_timeout{5000};
  // One user's connections beyond this are closed at once, so that others
  // always find a slot: half of them.
  std::size_t max_per_user = 32;
  // A connection that starts no frame for this long is closed.
  std::chrono::milliseconds idle_timeout{5000};
};

class Listener {
 public:
  // A handler may take the bytes out of the message it is given.
  using Handler = std::function<void(Peer&, Event&)>;
  // Called once for each new connection, once its process is pinned and
  // before the go-ahead; what it returns handles that connection's events and
  // lives as long as the connection is served. An empty handler refuses the
  // connection: it is closed without the go-ahead.
  using ConnectionHandler = std::function<Handler(Peer&)>;

  // Listens at `path`. A stale socket left there by a listener that is gone
  // is replaced; anything else at that path is an error.
  static std::expected<Listener, std::string> bind(const std::filesystem::path& path,
                                                   ListenerOptions options = {});

  Listener(Listener&&) noexcept;
  Listener& operator=(Listener&&) noexcept;
  ~Listener();

  // Serves connections until `stop`, then waits for every connection's
  // thread to end.
  void serve(const ConnectionHandler& on_connection);
  // The same handler for every connection.
  void serve(const Handler& handler);
  // Makes `serve` return; safe from any thread, also before `serve` starts.
  void stop();

  const std::filesystem::path& path() const;

 private:
  struct State;
  explicit Listener(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace service_channel
