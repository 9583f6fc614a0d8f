// Decodes arbitrary bytes as an answer. Whatever decodes must encode to
// exactly the same bytes and decode again to the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hosts_ipc/codec.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = hosts_ipc::decode_response(bytes);
  if (!decoded) return 0;
  const auto encoded = hosts_ipc::encode_response(*decoded);
  require(hosts_ipc::Bytes(bytes.begin(), bytes.end()) == encoded);
  const auto again = hosts_ipc::decode_response(encoded);
  require(again.has_value() && *again == *decoded);
  return 0;
}
