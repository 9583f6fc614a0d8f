#pragma once
// One message on the channel is one frame:
//
//   octet 0      `frame_lead`, never part of UTF-8 text, so text written into
//                the socket by mistake never reads as a message
//   octets 1-4   length of the bytes, unsigned big-endian
//   octet 5      1 when the message holds a payload, 0 when it holds none
//   then         the bytes (none when there is no payload)
//
// A frame whose length is above `max_frame_bytes`, or that breaks the layout,
// ends the connection without a reply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace service_channel {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t frame_lead = 0xFE;
inline constexpr std::size_t frame_header_bytes = 6;
inline constexpr std::size_t max_frame_bytes = 16 * 1024 * 1024;

// A message: the value under the one key a message carries, when present.
struct Message {
  std::optional<Bytes> payload;

  friend bool operator==(const Message&, const Message&) = default;
};

// The frame of a message. Stops the process for a payload above
// `max_frame_bytes`, which the other side would refuse anyway.
Bytes encode_frame(const Message& message);

// Reads frames from bytes as they arrive, in pieces of any size.
class FrameReader {
 public:
  enum class Fault {
    None,
    BadLead,   // the first octet is not `frame_lead`
    BadFlag,   // a payload flag other than 0 or 1, or bytes behind the flag 0
    TooLarge,  // a length above `max_frame_bytes`
  };

  // Consumes octets up to the end of the current frame and returns how many it
  // took. Takes nothing once a frame is complete (until `take`) or broken.
  std::size_t feed(std::span<const std::uint8_t> bytes);

  bool complete() const { return state_ == State::Complete; }
  // True once any octet of a frame that is not yet complete has arrived.
  bool mid_frame() const { return state_ == State::Header ? header_filled_ > 0 : state_ == State::Body; }
  Fault fault() const { return fault_; }

  // The completed message; the reader starts on the next frame.
  Message take();

 private:
  enum class State { Header, Body, Complete, Broken };
  void start_body();
  void fail(Fault fault);

  State state_ = State::Header;
  Fault fault_ = Fault::None;
  std::uint8_t header_[frame_header_bytes] = {};
  std::size_t header_filled_ = 0;
  std::size_t length_ = 0;
  bool has_payload_ = false;
  Bytes body_;
};

}  // namespace service_channel
