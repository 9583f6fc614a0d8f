#pragma once
// The byte layout of requests and answers. All integers are unsigned and
// big-endian; every text is UTF-8 behind its 32-bit length in octets.
//
// Decoders never stop the program and never read past the message. Encoders
// stop the program when a count or a length is above `max_count`, since the
// other side would refuse the message anyway and a silent wrap would change it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts_ipc/messages.hpp"

namespace hosts_ipc {

using Bytes = std::vector<std::uint8_t>;

// The only version either side speaks.
inline constexpr std::uint16_t protocol_version = 1;

// The largest count of elements, or length of a text, in one message.
inline constexpr std::uint32_t max_count = 67'108'864;

Bytes encode_request(const Request& request);

// An apply request written set by set and line by line from the caller's
// own records, so that a request of a megabyte is laid out once, without a
// copy of its texts in the messages' types first. The octets are those
// `encode_request` gives for the same sets.
class ApplyWriter {
 public:
  // The sizes the octets of a request are made of.
  static constexpr std::size_t head_octets = 3 + 4;
  static std::size_t set_octets(std::string_view name) { return 4 + name.size() + 4; }
  static std::size_t line_octets(std::string_view text) { return 1 + 4 + text.size(); }

  // A request of `sets` sets coming to `octets` in all.
  ApplyWriter(std::size_t sets, std::size_t octets);
  // A set's header; its `lines` lines follow.
  void set(std::string_view name, std::size_t lines);
  void line(bool on, std::string_view text);
  Bytes take() && { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// The apply request for any list of sets that have a `name` and `lines` of
// `text` and `on`.
template <typename Sets>
Bytes encode_apply(const Sets& sets) {
  std::size_t octets = ApplyWriter::head_octets;
  for (const auto& set : sets) {
    octets += ApplyWriter::set_octets(set.name);
    for (const auto& line : set.lines) octets += ApplyWriter::line_octets(line.text);
  }
  ApplyWriter writer(sets.size(), octets);
  for (const auto& set : sets) {
    writer.set(set.name, set.lines.size());
    for (const auto& line : set.lines) writer.line(line.on, line.text);
  }
  return std::move(writer).take();
}
std::expected<Request, DecodeError> decode_request(std::span<const std::uint8_t> bytes);
// The same decoding, with every text a view into `bytes`.
std::expected<RequestView, DecodeError> decode_request_view(std::span<const std::uint8_t> bytes);

// The sizes the octets of an encoded refusal are made of: the header and
// the count of issues, then per issue its two numbers and its reason behind
// its length.
inline constexpr std::size_t refusal_head_octets = 3 + 4;
inline std::size_t issue_octets(const Issue& issue) {
  return 4 + 4 + 4 + issue.reason.size();
}

Bytes encode_response(const Response& response);
std::expected<Response, DecodeError> decode_response(std::span<const std::uint8_t> bytes);

}  // namespace hosts_ipc
