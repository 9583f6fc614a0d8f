// Any text given to the seal reader is either refused or read into a seal
// that writes back to exactly that text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code_signing/seal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto seal = code_signing::read_seal(text);
  if (!seal) return 0;
  if (code_signing::seal_text(*seal) != text) std::abort();
  (void)code_signing::signature_holds(*seal);
  (void)code_signing::is_certified_by(seal->certificate, seal->certificate.key);
  return 0;
}
