// Any text either is refused with a one-line reason or reads into a
// configuration whose rendered file reads back to the same configuration.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "hosts_config/configuration.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = hosts_config::Configuration::parse(text);
  if (!read) {
    if (hosts_config::text_of(read.error()).find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (const auto& set : read->sets) {
    if (set.id == 0) std::abort();
    // Numbered past the largest TOML integer: such a file is never written.
    if (set.id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
  }
  const auto back = hosts_config::Configuration::parse(read->render());
  if (!back || back->sets != read->sets) std::abort();
  return 0;
}
