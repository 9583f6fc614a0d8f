#include "hosts_core/switching.hpp"

#include <algorithm>
#include <string_view>

namespace hosts_core::switching {
namespace {

// Unicode white space, as UTF-8 sequences; a line made of nothing else is
// blank and stays off when its set is switched on.
constexpr std::string_view white_space[] = {" ",
                                            "\t",
                                            "\n",
                                            "\v",
                                            "\f",
                                            "\r",
                                            "\xC2\x85",
                                            "\xC2\xA0",
                                            "\xE1\x9A\x80",
                                            "\xE2\x80\x80",
                                            "\xE2\x80\x81",
                                            "\xE2\x80\x82",
                                            "\xE2\x80\x83",
                                            "\xE2\x80\x84",
                                            "\xE2\x80\x85",
                                            "\xE2\x80\x86",
                                            "\xE2\x80\x87",
                                            "\xE2\x80\x88",
                                            "\xE2\x80\x89",
                                            "\xE2\x80\x8A",
                                            "\xE2\x80\xA8",
                                            "\xE2\x80\xA9",
                                            "\xE2\x80\xAF",
                                            "\xE2\x81\x9F",
                                            "\xE3\x80\x80"};

bool is_blank(std::string_view text) {
  while (!text.empty()) {
    const auto* space = std::find_if(std::begin(white_space), std::end(white_space),
                                     [&](std::string_view w) { return text.starts_with(w); });
    if (space == std::end(white_space)) return false;
    text.remove_prefix(space->size());
  }
  return true;
}

}  // namespace

std::vector<block::BlockSet> with_set_toggled(const std::vector<block::BlockSet>& sets, std::size_t set) {
  auto copy = sets;
  if (set >= copy.size()) return copy;
  auto& lines = copy[set].lines;
  const bool any_on = std::any_of(lines.begin(), lines.end(), [](const block::BlockLine& l) { return l.on; });
  for (auto& line : lines) line.on = !any_on && !is_blank(line.text);
  return copy;
}

std::vector<block::BlockSet> with_entry_toggled(const std::vector<block::BlockSet>& sets, std::size_t set,
                                                std::size_t line) {
  auto copy = sets;
  if (set < copy.size() && line < copy[set].lines.size())
    copy[set].lines[line].on = !copy[set].lines[line].on;
  return copy;
}

}  // namespace hosts_core::switching
