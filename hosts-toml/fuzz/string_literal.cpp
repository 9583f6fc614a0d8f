// Every UTF-8 text the emitter writes reads back to the same text.

#include <toml++/toml.h>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts_toml/emitter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto literal = hosts_toml::string_literal(text);
  if (!literal) return 0;
  try {
    const toml::table table = toml::parse("v = " + *literal + "\n");
    if (table["v"].value<std::string>() != text) std::abort();
  } catch (const toml::parse_error&) {
    std::abort();
  }
  return 0;
}
