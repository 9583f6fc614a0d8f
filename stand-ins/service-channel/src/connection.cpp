#include "service_channel/connection.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "hosts_base/unix_address.hpp"
#include "io.hpp"

namespace service_channel {

std::optional<Connection> Connection::start(const std::filesystem::path& path) {
  const auto address = hosts_base::unix_address(path);
  if (!address) return std::nullopt;
  hosts_base::Fd owned(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!owned) return std::nullopt;
  const int fd = owned.get();
  // The credentials then travel with every octet we send, whatever the
  // listener has set up by the time we write.
  io::pass_credentials(fd);
  // Room in the kernel for a whole message of the size clients send (a
  // request of up to a mebibyte, and the kernel's own accounting of it), so
  // that a send completes at once instead of in turns with the listener's
  // reads, which wait for the caller's check. Where the system allows less,
  // it gives what it allows.
  constexpr int send_room = 2 * 1024 * 1024;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send_room, sizeof send_room);
  int connected;
  do {
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  } while (connected < 0 && errno == EINTR);
  if (connected < 0) return std::nullopt;
  return Connection(std::move(owned), true);
}

std::optional<Connection> Connection::open(const std::filesystem::path& path) {
  auto connection = start(path);
  if (!connection || !connection->ready()) return std::nullopt;
  return connection;
}

bool Connection::ready() {
  if (!fd_) return false;
  if (!awaiting_) return true;
  // Nothing is sent before the listener has pinned us and says so.
  std::uint8_t octet = 0;
  ssize_t got;
  do {
    got = ::recv(fd_.get(), &octet, 1, 0);
  } while (got < 0 && errno == EINTR);
  if (got != 1 || octet != go_ahead) {
    fd_.reset();
    return false;
  }
  awaiting_ = false;
  return true;
}

std::optional<Message> Connection::ask(const Message& message) {
  return message.payload ? exchange(*message.payload, true) : exchange({}, false);
}

std::optional<Message> Connection::ask_with(std::span<const std::uint8_t> payload) {
  return exchange(payload, true);
}

std::optional<Message> Connection::exchange(std::span<const std::uint8_t> payload, bool has_payload) {
  if (!ready()) return std::nullopt;
  // The other side would end the connection on such a frame; nothing is sent
  // and the connection stays as it was.
  if (payload.size() > max_frame_bytes) return std::nullopt;
  // The header and the payload in one gather write, so the payload is never
  // copied behind its header.
  const auto header = frame_header(payload.size(), has_payload);
  if (!io::send_all(fd_.get(), header, payload)) {
    fd_.reset();
    return std::nullopt;
  }
  FrameReader reader;
  std::uint8_t buffer[64 * 1024];
  while (!reader.complete()) {
    const ssize_t got = ::recv(fd_.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      fd_.reset();
      return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(got);
    // One reply per message: octets past its frame, or a broken frame, mean
    // the other side is not speaking this channel.
    if (reader.feed(std::span(buffer, size)) != size || reader.fault() != FrameReader::Fault::None) {
      fd_.reset();
      return std::nullopt;
    }
  }
  return reader.take();
}

bool Connection::usable() const {
  if (!fd_) return false;
  // Before the go-ahead, only the go-ahead may arrive: a started connection
  // is usable until the listener hangs up.
  if (awaiting_) return !io::any_now(fd_.get(), POLLRDHUP);
  // Between asks nothing may arrive: readable means hung up or out of step.
  return !io::any_now(fd_.get(), POLLIN | POLLRDHUP);
}

}  // namespace service_channel
