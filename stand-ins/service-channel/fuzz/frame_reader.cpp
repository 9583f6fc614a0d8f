// Feeds arbitrary octets, in pieces whose sizes the input also chooses, to the
// listener's frame reader, and checks that what it completes is what the same
// octets say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "service_channel/frame.hpp"

using service_channel::FrameReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first octet picks the piece size, so reads of every shape happen.
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::uint8_t* stream = data + 1;
  const std::size_t length = size - 1;
  FrameReader reader;
  std::size_t offset = 0;
  std::size_t frame_start = 0;
  while (offset < length && reader.fault() == FrameReader::Fault::None) {
    const std::size_t chunk = piece < length - offset ? piece : length - offset;
    const std::size_t used = reader.feed(std::span(stream + offset, chunk));
    if (used > chunk) std::abort();
    offset += used;
    if (reader.complete()) {
      const auto message = reader.take();
      // The frame just read re-encodes to exactly the octets it came from.
      const auto again = service_channel::encode_frame(message);
      if (again.size() != offset - frame_start) std::abort();
      for (std::size_t i = 0; i < again.size(); ++i) {
        if (again[i] != stream[frame_start + i]) std::abort();
      }
      frame_start = offset;
    } else if (used == 0 && reader.fault() == FrameReader::Fault::None) {
      std::abort();  // a reader that neither progresses nor fails would hang the listener
    }
  }
  return 0;
}
