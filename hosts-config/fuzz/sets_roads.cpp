// The two readings of a sets file agree: wherever the reader of the
// writer's own layout answers, the TOML reader gives the same configuration
// or the same refusal. And the same bytes, taken as the texts of a
// configuration, render to a file that the quick reader always takes.
//
// Input: the bytes as a file's text; then, split at 0x1D into sets and each
// set at 0x1E into its name and lines, as a configuration's texts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
namespace reading = hosts_config::reading;

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t end = text.find(at);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

Configuration as_texts(std::string_view bytes) {
  std::vector<ConfiguredSet> sets;
  std::uint64_t id = 1;
  for (const std::string_view set : split(bytes, '\x1d')) {
    const auto parts = split(set, '\x1e');
    ConfiguredSet made{std::string(parts.front()), {}, id++};
    for (std::size_t i = 1; i < parts.size(); ++i) {
      made.lines.push_back(BlockLine{std::string(parts[i]), (parts[i].size() & 1) != 0});
    }
    sets.push_back(std::move(made));
  }
  return Configuration::of(std::move(sets));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto quick = reading::in_own_layout(bytes)) {
    if (*quick != reading::as_toml(bytes)) std::abort();
  }

  const Configuration configuration = as_texts(bytes);
  const std::string text = configuration.render();
  const auto quick = reading::in_own_layout(text);
  if (!quick || !*quick || **quick != configuration) std::abort();
  if (*quick != reading::as_toml(text)) std::abort();
  return 0;
}
