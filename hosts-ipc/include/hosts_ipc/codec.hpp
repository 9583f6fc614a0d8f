#pragma once
// The byte layout of requests and answers. All integers are unsigned and
// big-endian; every text is UTF-8 behind its 32-bit length in octets.
//
// Decoders never stop the program and never read past the message. Encoders
// stop the program when a count or a length is above `max_count`, since the
// other side would refuse the message anyway and a silent wrap would change it.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "hosts_ipc/messages.hpp"

namespace hosts_ipc {

using Bytes = std::vector<std::uint8_t>;

// The only version either side speaks.
inline constexpr std::uint16_t protocol_version = 1;

// The largest count of elements, or length of a text, in one message.
inline constexpr std::uint32_t max_count = 67'108'864;

Bytes encode_request(const Request& request);
std::expected<Request, DecodeError> decode_request(std::span<const std::uint8_t> bytes);
// The same decoding, with every text a view into `bytes`.
std::expected<RequestView, DecodeError> decode_request_view(std::span<const std::uint8_t> bytes);

Bytes encode_response(const Response& response);
std::expected<Response, DecodeError> decode_response(std::span<const std::uint8_t> bytes);

}  // namespace hosts_ipc
