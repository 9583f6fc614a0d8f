// Decodes arbitrary bytes as a request. Whatever decodes must encode to the
// same bytes, except that any non-zero flag octet comes back as 1, and must
// decode again to the same request.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hosts_ipc/codec.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The input with every line flag octet that reads as on written as 1.
hosts_ipc::Bytes canonical(std::span<const std::uint8_t> bytes, const hosts_ipc::Request& request) {
  hosts_ipc::Bytes out(bytes.begin(), bytes.end());
  const auto* apply = std::get_if<hosts_ipc::Apply>(&request);
  if (apply == nullptr) return out;
  std::size_t at = 3 + 4;
  for (const auto& set : apply->sets) {
    at += 4 + set.name.size() + 4;
    for (const auto& line : set.lines) {
      if (out[at] != 0) out[at] = 1;
      at += 1 + 4 + line.text.size();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = hosts_ipc::decode_request(bytes);
  if (!decoded) return 0;
  const auto encoded = hosts_ipc::encode_request(*decoded);
  require(encoded == canonical(bytes, *decoded));
  const auto again = hosts_ipc::decode_request(encoded);
  require(again.has_value() && *again == *decoded);
  return 0;
}
