#include "hosts_cli/status.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The set's header and its lines; with `off`, as if every line were off.
void add_pieces(const BlockSet& set, bool off, std::vector<Piece>& pieces) {
  pieces.push_back({set.name, "", "", !off && hosts_core::switching::in_force(set)});
  for (const auto& line : set.lines) pieces.push_back(piece_of(line, !off && line.on));
}

std::vector<outcome::Row> aligned_pieces(const std::vector<Piece>& pieces) {
  std::size_t address_width = 0;
  for (const auto& p : pieces) {
    if (!p.right.empty()) address_width = std::max(address_width, characters(p.left));
  }
  // Each row's width before its state, and the gap after its address.
  std::vector<std::size_t> widths(pieces.size());
  std::vector<std::size_t> gaps(pieces.size());
  std::size_t total_width = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const std::size_t used = characters(p.left);
    std::size_t width = characters(p.indent) + used;
    if (!p.right.empty()) {
      gaps[i] = used < address_width + 1 ? address_width + 1 - used : 1;
      width += gaps[i] + characters(p.right);
    }
    widths[i] = width;
    total_width = std::max(total_width, width);
  }
  std::vector<outcome::Row> rows;
  rows.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const std::size_t tail = total_width - widths[i] + 2;
    std::string text;
    text.reserve(p.indent.size() + p.left.size() + gaps[i] + p.right.size() + tail + 3);
    text += p.indent;
    text += p.left;
    if (!p.right.empty()) {
      text.append(gaps[i], ' ');
      text += p.right;
    }
    text.append(tail, ' ');
    text += p.on ? "on" : "off";
    rows.push_back({std::move(text), p.on ? outcome::Tone::Green : outcome::Tone::Red});
  }
  return rows;
}

}  // namespace

std::vector<Reported> describe(const BlockSet& set) {
  std::vector<Piece> pieces;
  pieces.reserve(set.lines.size() + 1);
  add_pieces(set, false, pieces);
  std::vector<Reported> lines;
  lines.reserve(pieces.size());
  for (const auto& p : pieces) lines.push_back({std::string(p.left), std::string(p.right), p.indent, p.on});
  return lines;
}

BlockSet all_off(const BlockSet& set) {
  BlockSet copy = set;
  for (auto& line : copy.lines) line.on = false;
  return copy;
}

std::vector<outcome::Row> aligned(const std::vector<Reported>& lines) {
  std::vector<Piece> pieces;
  pieces.reserve(lines.size());
  for (const auto& l : lines) pieces.push_back({l.left, l.right, l.indent, l.on});
  return aligned_pieces(pieces);
}

std::vector<outcome::Row> status_rows(const std::vector<BlockSet>& configured,
                                      const std::vector<BlockSet>& managed) {
  std::vector<bool> used(managed.size(), false);
  std::size_t count = 0;
  for (const auto& set : configured) count += set.lines.size() + 1;
  for (const auto& set : managed) count += set.lines.size() + 1;
  std::vector<Piece> pieces;
  pieces.reserve(count);
  for (const auto& set : configured) {
    std::size_t match = 0;
    while (match < managed.size() && (used[match] || managed[match].name != set.name)) ++match;
    if (match < managed.size()) {
      used[match] = true;
      add_pieces(managed[match], false, pieces);
    } else {
      add_pieces(set, true, pieces);
    }
  }
  for (std::size_t i = 0; i < managed.size(); ++i) {
    if (!used[i]) add_pieces(managed[i], false, pieces);
  }
  return aligned_pieces(pieces);
}

std::vector<BlockSet> managed_sets(const std::filesystem::path& hosts_file) {
  const auto bytes = hosts_base::read_file(hosts_file, hosts_base::Links::Follow);
  if (!bytes) return {};
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(*bytes));
  if (!file) return {};
  return file->sets();
}

}  // namespace hosts_cli::status
