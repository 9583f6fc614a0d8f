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
//
// Before any frame, the listener sends one octet, `go_ahead`, once it has
// pinned the process at the other end; a client sends nothing before it has
// that octet, and whatever arrives before it is refused.

#include <array>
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
inline constexpr std::uint8_t go_ahead = 0xFD;

// A message: the value under the one key a message carries, when present.
struct Message {
  std::optional<Bytes> payload;

  friend bool operator==(const Message&, const Message&) = default;
};

// The frame of a message. Stops the process for a payload above
// `max_frame_bytes`, which the other side would refuse anyway.
Bytes encode_frame(const Message& message);

// The octets in front of the bytes: a frame is its header followed by the
// payload as it stands, which is how a large payload is sent without a copy.
// Stops the process for a length above `max_frame_bytes`.
std::array<std::uint8_t, frame_header_bytes> frame_header(std::size_t length, bool has_payload);

// Reads frames from bytes as they arrive, in pieces of any size. A reader
// that pauses at each body stops once a frame's header is in, until it is
// told whether to keep the body or to skip it (read and dropped, never kept).
class FrameReader {
 public:
  explicit FrameReader(bool pause_at_body = false) : pause_at_body_(pause_at_body) {}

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
  bool mid_frame() const {
    return state_ == State::Header ? header_filled_ > 0 : state_ == State::Body || state_ == State::AtBody;
  }
  Fault fault() const { return fault_; }

  // Paused at a body: its announced length, and the two ways on.
  bool at_body() const { return state_ == State::AtBody; }
  std::size_t body_length() const { return length_; }
  void keep_body();
  void skip_body();

  // Octets the frame in hand still lacks, of its header or of its body: a
  // read of no more than this never holds octets of the next frame.
  std::size_t lacking() const;

  // A body being kept can be received straight where it belongs in the
  // message, with no copy: room for up to `most` of its octets still to
  // come, then how many of them arrived there. Nothing else is asked of
  // the reader between the two.
  bool receiving_body() const { return state_ == State::Body && !skipping_; }
  std::span<std::uint8_t> body_room(std::size_t most);
  void body_arrived(std::size_t count);

  // The completed message; the reader starts on the next frame. A skipped
  // body leaves the message without a payload, and `skipped` says so.
  Message take();
  bool skipped() const { return skipping_; }

 private:
  enum class State { Header, AtBody, Body, Complete, Broken };
  void start_body();
  void fail(Fault fault);

  State state_ = State::Header;
  Fault fault_ = Fault::None;
  std::uint8_t header_[frame_header_bytes] = {};
  std::size_t header_filled_ = 0;
  std::size_t length_ = 0;
  bool has_payload_ = false;
  bool pause_at_body_ = false;
  bool skipping_ = false;
  std::size_t body_seen_ = 0;
  Bytes body_;
};

}  // namespace service_channel
