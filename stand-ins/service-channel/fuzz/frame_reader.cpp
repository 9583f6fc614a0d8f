// Feeds arbitrary octets, in pieces whose sizes the input also chooses, to the
// listener's frame reader, and checks that what it completes is what the same
// octets say: once fed in pieces of any size, and once as the listener reads,
// each body straight into its message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "service_channel/frame.hpp"

using service_channel::FrameReader;

namespace {

// The frame just read re-encodes to exactly the octets it came from.
void check_frame(FrameReader& reader, const std::uint8_t* stream, std::size_t& frame_start, std::size_t end) {
  const auto again = service_channel::encode_frame(reader.take());
  if (again.size() != end - frame_start) std::abort();
  if (std::memcmp(again.data(), stream + frame_start, again.size()) != 0) std::abort();
  frame_start = end;
}

void fed_in_pieces(const std::uint8_t* stream, std::size_t length, std::size_t piece) {
  FrameReader reader;
  std::size_t offset = 0;
  std::size_t frame_start = 0;
  while (offset < length && reader.fault() == FrameReader::Fault::None) {
    const std::size_t chunk = piece < length - offset ? piece : length - offset;
    const std::size_t used = reader.feed(std::span(stream + offset, chunk));
    if (used > chunk) std::abort();
    offset += used;
    if (reader.complete()) {
      check_frame(reader, stream, frame_start, offset);
    } else if (used == 0 && reader.fault() == FrameReader::Fault::None) {
      std::abort();  // a reader that neither progresses nor fails would hang the listener
    }
  }
}

void read_as_the_listener_does(const std::uint8_t* stream, std::size_t length, std::size_t piece) {
  FrameReader reader(true);
  std::size_t offset = 0;
  std::size_t frame_start = 0;
  while (offset < length && reader.fault() == FrameReader::Fault::None) {
    const std::size_t left = length - offset;
    if (reader.receiving_body()) {
      const auto room = reader.body_room(piece);
      const std::size_t got = room.size() < left ? room.size() : left;
      if (got == 0) std::abort();
      std::memcpy(room.data(), stream + offset, got);
      reader.body_arrived(got);
      offset += got;
    } else {
      const std::size_t chunk = piece < left ? piece : left;
      const std::size_t used = reader.feed(std::span(stream + offset, chunk));
      if (used > chunk || (used == 0 && reader.fault() == FrameReader::Fault::None)) std::abort();
      offset += used;
    }
    if (reader.at_body()) reader.keep_body();
    if (reader.complete()) check_frame(reader, stream, frame_start, offset);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first octet picks the piece size, so reads of every shape happen.
  const std::size_t piece = std::size_t{data[0]} + 1;
  fed_in_pieces(data + 1, size - 1, piece);
  read_as_the_listener_does(data + 1, size - 1, piece);
  return 0;
}
