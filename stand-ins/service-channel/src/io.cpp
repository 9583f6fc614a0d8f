/*
 * Wraps socket calls without keeping any state; the descriptor stays the caller's. Calls
 * interrupted by a signal are retried, except in setting the credentials option.
 */
#include "io.hpp"

#include <poll.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace service_channel::io {

bool send_all(int fd, std::span<const std::uint8_t> bytes) {
  return send_all(fd, bytes, {});
}

bool send_all(int fd, std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  iovec parts[2] = {{const_cast<std::uint8_t*>(first.data()), first.size()},
                    {const_cast<std::uint8_t*>(second.data()), second.size()}};
  std::size_t next = 0;
  // Steps over empty pieces, so sendmsg is never asked to write nothing: its 0 would count as
  // failure below.
  const auto pass_whole_parts = [&] {
    while (next < 2 && parts[next].iov_len == 0) ++next;
  };
  pass_whole_parts();
  while (next < 2) {
    msghdr message{};
    message.msg_iov = parts + next;
    message.msg_iovlen = 2 - next;
    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // A send time-out set on the socket ends here too, perhaps with part already written.
      return false;
    }
    if (sent == 0) return false;
    // A short write may end in either piece: of 6 and 100 octets with 10 sent, 6 then 4 are taken,
    // leaving 96.
    for (auto left = static_cast<std::size_t>(sent); left > 0;) {
      const std::size_t taken = std::min(left, parts[next].iov_len);
      parts[next].iov_base = static_cast<std::uint8_t*>(parts[next].iov_base) + taken;
      parts[next].iov_len -= taken;
      left -= taken;
      pass_whole_parts();
    }
  }
  return true;
}

bool any_now(int fd, short events) {
  pollfd probe{.fd = fd, .events = events, .revents = 0};
  int ready;
  do {
    ready = ::poll(&probe, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // A failed poll (-1) also counts as true.
  return ready != 0;
}

bool pass_credentials(int fd) {
  const int on = 1;
  return ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
}

}  // namespace service_channel::io
