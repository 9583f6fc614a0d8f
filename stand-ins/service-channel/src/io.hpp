#pragma once
// Socket calls shared by both ends.

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <span>

namespace service_channel::io {

// Writes every octet, never raising SIGPIPE; false on any failure.
bool send_all(int fd, std::span<const std::uint8_t> bytes);
// The same for two pieces one after the other, in one gather write where the
// socket takes them: a frame's header and its payload as it lies.
bool send_all(int fd, std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);

// Whether any of the events is there on the socket now, without waiting.
bool any_now(int fd, short events);

// Asks the kernel to attach the sender's credentials to every message.
bool pass_credentials(int fd);

}  // namespace service_channel::io
