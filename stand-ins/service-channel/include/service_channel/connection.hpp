#pragma once
// The client end of a service's socket: one message out, one reply back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "hosts_base/io.hpp"
#include "service_channel/frame.hpp"

namespace service_channel {

class Connection {
 public:
  // Connects to the socket at `path` and waits for the listener's go-ahead;
  // none when nothing listens there, or the listener closes instead.
  static std::optional<Connection> open(const std::filesystem::path& path);
  // Connects without waiting: the go-ahead is awaited by the first ask, so
  // that whatever the caller does meanwhile overlaps the listener's look at
  // it. None when nothing listens there.
  static std::optional<Connection> start(const std::filesystem::path& path);

  // Waits for the go-ahead of a started connection (at once for an opened
  // one); false, and the connection closed, when the listener closes
  // instead. Nothing has been sent on it then.
  bool ready();

  // Sends the message and waits for its reply, with no time-out of its own.
  // None when the connection fails or closes, or the reply is malformed; the
  // connection is then closed for good. None too, with nothing sent, for a
  // message too large for one frame.
  std::optional<Message> ask(const Message& message);
  // The same for a message holding these bytes, sent from where they lie.
  std::optional<Message> ask_with(std::span<const std::uint8_t> payload);

  // False once the connection is closed, or the other side has hung up or
  // sent something nobody asked for (so a new connection is due).
  bool usable() const;

 private:
  Connection(hosts_base::Fd fd, bool awaiting) : fd_(std::move(fd)), awaiting_(awaiting) {}
  std::optional<Message> exchange(std::span<const std::uint8_t> payload, bool has_payload);

  hosts_base::Fd fd_;
  bool awaiting_;  // the go-ahead is still to come
};

}  // namespace service_channel
