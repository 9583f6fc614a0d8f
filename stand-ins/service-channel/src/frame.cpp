#include "service_channel/frame.hpp"

#include <algorithm>

#include "hosts_base/pages.hpp"
#include "hosts_base/stop.hpp"

namespace service_channel {

namespace {

std::size_t length_in(const std::uint8_t* header) {
  return (std::size_t{header[1]} << 24) | (std::size_t{header[2]} << 16) | (std::size_t{header[3]} << 8) |
         std::size_t{header[4]};
}

}  // namespace

std::array<std::uint8_t, frame_header_bytes> frame_header(std::size_t length, bool has_payload) {
  if (length > max_frame_bytes) hosts_base::stop("a message of ours fits in one frame");
  return {frame_lead,
          static_cast<std::uint8_t>(length >> 24),
          static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(has_payload ? 1 : 0)};
}

Bytes encode_frame(const Message& message) {
  const std::size_t length = message.payload ? message.payload->size() : 0;
  const auto header = frame_header(length, message.payload.has_value());
  Bytes frame;
  frame.reserve(frame_header_bytes + length);
  frame.insert(frame.end(), header.begin(), header.end());
  if (message.payload) frame.insert(frame.end(), message.payload->begin(), message.payload->end());
  return frame;
}

std::size_t FrameReader::feed(std::span<const std::uint8_t> bytes) {
  std::size_t used = 0;
  while (used < bytes.size()) {
    if (state_ == State::Header) {
      header_[header_filled_++] = bytes[used++];
      // Each field is judged as soon as it is whole, so a stream that is not
      // ours is dropped at its first octet.
      if (header_filled_ == 1 && header_[0] != frame_lead) {
        fail(Fault::BadLead);
      } else if (header_filled_ == 5 && length_in(header_) > max_frame_bytes) {
        fail(Fault::TooLarge);
      } else if (header_filled_ == frame_header_bytes) {
        start_body();
      }
    } else if (state_ == State::Body && skipping_) {
      const std::size_t dropped = std::min(length_ - body_seen_, bytes.size() - used);
      body_seen_ += dropped;
      used += dropped;
      if (body_seen_ == length_) state_ = State::Complete;
    } else if (state_ == State::Body) {
      const std::size_t wanted = std::min(length_ - body_seen_, bytes.size() - used);
      // Into room made for reads straight into the body first, if any.
      const std::size_t inside = std::min(wanted, body_.size() - body_seen_);
      const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(used);
      std::copy_n(from, inside, body_.begin() + static_cast<std::ptrdiff_t>(body_seen_));
      body_.insert(body_.end(), from + static_cast<std::ptrdiff_t>(inside),
                   from + static_cast<std::ptrdiff_t>(wanted));
      used += wanted;
      body_seen_ += wanted;
      if (body_seen_ == length_) state_ = State::Complete;
    } else {
      break;
    }
  }
  return used;
}

void FrameReader::start_body() {
  length_ = length_in(header_);
  const std::uint8_t flag = header_[5];
  if (flag > 1 || (flag == 0 && length_ != 0)) return fail(Fault::BadFlag);
  has_payload_ = flag == 1;
  skipping_ = false;
  body_seen_ = 0;
  body_.clear();
  if (pause_at_body_) {
    state_ = State::AtBody;
    return;
  }
  keep_body();
}

void FrameReader::keep_body() {
  if (state_ != State::AtBody && state_ != State::Header)
    hosts_base::stop("a body is kept only at its start");
  // Sized once from the header: the room is only claimed, and the system
  // backs it with memory as the octets arrive. A listener that pauses at the
  // body keeps it only for a caller it has let through.
  body_.reserve(length_);
  state_ = length_ == 0 ? State::Complete : State::Body;
}

void FrameReader::skip_body() {
  if (state_ != State::AtBody) hosts_base::stop("a body is skipped only at its start");
  skipping_ = true;
  state_ = length_ == 0 ? State::Complete : State::Body;
}

std::size_t FrameReader::lacking() const {
  switch (state_) {
    case State::Header:
      return frame_header_bytes - header_filled_;
    case State::AtBody:
    case State::Body:
      return length_ - body_seen_;
    case State::Complete:
    case State::Broken:
      break;
  }
  return 0;
}

std::span<std::uint8_t> FrameReader::body_room(std::size_t most) {
  if (!receiving_body()) hosts_base::stop("room is made only in a body being kept");
  // Made one read's worth at a time, inside what was claimed at the body's
  // start, so that memory is taken for the body as its octets arrive; room
  // a short read left unfilled is kept for the next.
  const std::size_t count = std::min(most, length_ - body_seen_);
  if (body_.size() < body_seen_ + count) {
    hosts_base::ready_to_fill(body_.data() + body_.size(), body_seen_ + count - body_.size());
    body_.resize(body_seen_ + count);
  }
  return {body_.data() + body_seen_, count};
}

void FrameReader::body_arrived(std::size_t count) {
  if (!receiving_body() || count > body_.size() - body_seen_)
    hosts_base::stop("no more arrives in a body than the room made for it");
  body_seen_ += count;
  // Complete only once every octet is in, when the room is the body's length.
  if (body_seen_ == length_) state_ = State::Complete;
}

void FrameReader::fail(Fault fault) {
  state_ = State::Broken;
  fault_ = fault;
  body_ = Bytes{};
}

Message FrameReader::take() {
  if (state_ != State::Complete) hosts_base::stop("a frame is taken only when complete");
  Message message;
  if (has_payload_ && !skipping_) message.payload = std::move(body_);
  body_ = Bytes{};
  header_filled_ = 0;
  length_ = 0;
  has_payload_ = false;
  state_ = State::Header;
  return message;
}

}  // namespace service_channel
