#include "hosts_cli/status.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

#include "hosts_base/io.hpp"
#include "hosts_core/switching.hpp"

namespace hosts_cli::status {
namespace {

constexpr std::string_view line_indent = "  ";

// Widths count Unicode scalar values: every octet that does not continue a
// sequence starts one.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool is_space_or_tab(char c) {
  return c == ' ' || c == '\t';
}

Reported describe_line(const hosts_core::block::BlockLine& line) {
  const std::string_view text = line.text;
  Reported whole{line.text, "", line_indent, line.on};
  std::size_t start = 0;
  while (start < text.size() && is_space_or_tab(text[start])) ++start;
  if (start == text.size() || text[start] == '#') return whole;
  std::size_t end = start;
  while (end < text.size() && !is_space_or_tab(text[end])) ++end;
  if (end == text.size()) return whole;
  std::size_t rest = end;
  while (rest < text.size() && is_space_or_tab(text[rest])) ++rest;
  return Reported{std::string(text.substr(start, end - start)), std::string(text.substr(rest)), line_indent,
                  line.on};
}

}  // namespace

std::vector<Reported> describe(const BlockSet& set) {
  std::vector<Reported> lines;
  lines.reserve(set.lines.size() + 1);
  lines.push_back({set.name, "", "", hosts_core::switching::in_force(set)});
  for (const auto& line : set.lines) lines.push_back(describe_line(line));
  return lines;
}

BlockSet all_off(const BlockSet& set) {
  BlockSet copy = set;
  for (auto& line : copy.lines) line.on = false;
  return copy;
}

std::vector<outcome::Row> aligned(const std::vector<Reported>& lines) {
  std::size_t address_width = 0;
  for (const auto& l : lines) {
    if (!l.right.empty()) address_width = std::max(address_width, characters(l.left));
  }
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  std::size_t total_width = 0;
  for (const auto& l : lines) {
    std::string text = std::string(l.indent) + l.left;
    if (!l.right.empty()) {
      const std::size_t used = characters(l.left);
      text.append(used < address_width + 1 ? address_width + 1 - used : 1, ' ');
      text += l.right;
    }
    total_width = std::max(total_width, characters(text));
    texts.push_back(std::move(text));
  }
  std::vector<outcome::Row> rows;
  rows.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string text = std::move(texts[i]);
    text.append(total_width - characters(text) + 2, ' ');
    text += lines[i].on ? "on" : "off";
    rows.push_back({std::move(text), lines[i].on ? outcome::Tone::Green : outcome::Tone::Red});
  }
  return rows;
}

std::vector<outcome::Row> status_rows(const std::vector<BlockSet>& configured,
                                      const std::vector<BlockSet>& managed) {
  std::vector<bool> used(managed.size(), false);
  std::vector<Reported> lines;
  const auto add = [&](const BlockSet& set) {
    auto described = describe(set);
    std::move(described.begin(), described.end(), std::back_inserter(lines));
  };
  for (const auto& set : configured) {
    std::size_t match = 0;
    while (match < managed.size() && (used[match] || managed[match].name != set.name)) ++match;
    if (match < managed.size()) {
      used[match] = true;
      add(managed[match]);
    } else {
      add(all_off(set));
    }
  }
  for (std::size_t i = 0; i < managed.size(); ++i) {
    if (!used[i]) add(managed[i]);
  }
  return aligned(lines);
}

std::vector<BlockSet> managed_sets(const std::filesystem::path& hosts_file) {
  const auto bytes = hosts_base::read_file(hosts_file, hosts_base::Links::Follow);
  if (!bytes) return {};
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(*bytes));
  if (!file) return {};
  return file->sets();
}

}  // namespace hosts_cli::status
