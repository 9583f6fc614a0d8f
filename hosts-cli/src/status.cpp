#include "hosts_cli/status.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>

#include "hosts_base/io.hpp"
#include "hosts_core/block.hpp"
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

// One status line before alignment, its texts still in the sets they come
// from: a report of thousands of lines makes each row's text once.
struct Piece {
  std::string_view left;
  std::string_view right;
  std::string_view indent;
  bool on = false;
};

Piece piece_of(const hosts_core::block::BlockLine& line, bool on) {
  const std::string_view text = line.text;
  const Piece whole{text, "", line_indent, on};
  std::size_t start = 0;
  while (start < text.size() && is_space_or_tab(text[start])) ++start;
  if (start == text.size() || text[start] == '#') return whole;
  std::size_t end = start;
  while (end < text.size() && !is_space_or_tab(text[end])) ++end;
  if (end == text.size()) return whole;
  std::size_t rest = end;
  while (rest < text.size() && is_space_or_tab(text[rest])) ++rest;
  return Piece{text.substr(start, end - start), text.substr(rest), line_indent, on};
}

// A set as the report shows it: with `off`, as if every line were off.
struct Shown {
  const BlockSet* set = nullptr;
  bool off = false;
};

// The set's header and its lines, in turn.
template <typename Visit>
void each_piece(const Shown& shown, Visit&& visit) {
  const BlockSet& set = *shown.set;
  visit(Piece{set.name, "", "", !shown.off && hosts_core::switching::in_force(set)});
  for (const auto& line : set.lines) visit(piece_of(line, !shown.off && line.on));
}

// The rows of the pieces `each` visits, aligned. Pieces are made afresh on
// each walk rather than kept, with only their widths in between: a report of
// thousands of lines then holds little beyond its rows.
template <typename Each>
std::vector<outcome::Row> aligned_pieces(std::size_t count, const Each& each) {
  // Each row's width in characters: its address (or whole text), and the
  // rest after the address.
  struct Widths {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
  };
  std::vector<Widths> widths;
  widths.reserve(count);
  std::size_t address_width = 0;
  each([&](const Piece& p) {
    const Widths w{static_cast<std::uint32_t>(characters(p.indent) + characters(p.left)),
                   static_cast<std::uint32_t>(characters(p.right))};
    if (!p.right.empty()) address_width = std::max(address_width, characters(p.left));
    widths.push_back(w);
  });
  // A row's gap after its address, and its width before its state.
  const auto gap_of = [&](const Piece& p, const Widths& w) -> std::size_t {
    if (p.right.empty()) return 0;
    const std::size_t used = w.left - characters(p.indent);
    return used < address_width + 1 ? address_width + 1 - used : 1;
  };
  std::size_t total_width = 0;
  std::size_t at = 0;
  each([&](const Piece& p) {
    const Widths& w = widths[at++];
    total_width = std::max(total_width, w.left + (p.right.empty() ? 0 : gap_of(p, w) + w.right));
  });
  std::vector<outcome::Row> rows;
  rows.reserve(count);
  at = 0;
  each([&](const Piece& p) {
    const Widths& w = widths[at++];
    const std::size_t gap = gap_of(p, w);
    const std::size_t tail = total_width - (w.left + (p.right.empty() ? 0 : gap + w.right)) + 2;
    std::string text;
    text.reserve(p.indent.size() + p.left.size() + gap + p.right.size() + tail + 3);
    text += p.indent;
    text += p.left;
    if (!p.right.empty()) {
      text.append(gap, ' ');
      text += p.right;
    }
    text.append(tail, ' ');
    text += p.on ? "on" : "off";
    rows.push_back({std::move(text), p.on ? outcome::Tone::Green : outcome::Tone::Red});
  });
  return rows;
}

}  // namespace

std::vector<Reported> describe(const BlockSet& set) {
  std::vector<Reported> lines;
  lines.reserve(set.lines.size() + 1);
  each_piece(Shown{&set, false}, [&](const Piece& p) {
    lines.push_back({std::string(p.left), std::string(p.right), p.indent, p.on});
  });
  return lines;
}

BlockSet all_off(const BlockSet& set) {
  BlockSet copy = set;
  for (auto& line : copy.lines) line.on = false;
  return copy;
}

std::vector<outcome::Row> aligned(const std::vector<Reported>& lines) {
  return aligned_pieces(lines.size(), [&](const auto& visit) {
    for (const auto& l : lines) visit(Piece{l.left, l.right, l.indent, l.on});
  });
}

std::vector<outcome::Row> status_rows(const std::vector<BlockSet>& configured,
                                      const std::vector<BlockSet>& managed) {
  std::vector<bool> used(managed.size(), false);
  std::vector<Shown> shown;
  shown.reserve(configured.size() + managed.size());
  for (const auto& set : configured) {
    std::size_t match = 0;
    while (match < managed.size() && (used[match] || managed[match].name != set.name)) ++match;
    if (match < managed.size()) {
      used[match] = true;
      shown.push_back({&managed[match], false});
    } else {
      shown.push_back({&set, true});
    }
  }
  for (std::size_t i = 0; i < managed.size(); ++i) {
    if (!used[i]) shown.push_back({&managed[i], false});
  }
  std::size_t count = 0;
  for (const auto& s : shown) count += s.set->lines.size() + 1;
  return aligned_pieces(count, [&](const auto& visit) {
    for (const auto& s : shown) each_piece(s, visit);
  });
}

std::vector<BlockSet> managed_sets(const std::filesystem::path& hosts_file) {
  // Read through one small buffer: a hosts file of millions of lines is
  // never in memory whole.
  const auto fd = hosts_base::open_regular(hosts_file, hosts_base::Links::Follow);
  if (!fd) return {};
  auto sets = hosts_core::block::read_sets_in_pieces(
      [&fd](std::span<char> room) { return hosts_base::read_some(fd->get(), room); });
  if (!sets) return {};
  return std::move(*sets);
}

}  // namespace hosts_cli::status
