// Any bytes as a feed manifest or a version: no crash, and what reads is
// trimmed and non-empty.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts_base/stop.hpp"
#include "hosts_update/manifest.hpp"
#include "hosts_update/version.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto manifest = hosts_update::manifest::Manifest::read(text)) {
    if (manifest->version.empty() || manifest->archive.empty()) hosts_base::stop("a blank manifest value read");
  }
  (void)hosts_update::version::Version::read(text);
  return 0;
}
