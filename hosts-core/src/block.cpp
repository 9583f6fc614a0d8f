#include "hosts_core/block.hpp"

#include <algorithm>
#include <cstring>

#include "block_scan.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/escaping.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_core/rendering.hpp"
#include "lines.hpp"

namespace hosts_core::block {
namespace {

using scanner::ScannedLine;

// The 1-based number of the line that starts at `start`.
std::size_t line_number(std::string_view bytes, std::size_t start) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + start, '\n')) + 1;
}

}  // namespace

std::expected<ManagedFile, MarkupError> ManagedFile::read(std::string_view bytes) {
  BlockScan scan;
  scan.look_at(bytes, 0);
  const auto where = scan.finish();
  if (!where) return std::unexpected(MarkupError{line_number(bytes, where.error().at), where.error().message});

  ManagedFile file;
  // The first line's ending sets the file's own.
  if (scanner::line_from(bytes, 0).terminator == "\r\n") file.newline = "\r\n";
  if (where->opened) {
    file.before = bytes.substr(0, where->opening_start);
    file.block = bytes.substr(where->block_start, where->closing_start - where->block_start);
    file.after = bytes.substr(where->closing_start);
  } else {
    file.before = bytes;
  }
  return file;
}

std::string ManagedFile::render(const std::vector<BlockSet>& sets) const {
  std::size_t switched_on = 0;
  std::size_t octets = 0;
  for (const auto& set : sets) {
    // An escaped name is at most twice as long.
    octets += markup::set_header_prefix.size() + 2 * set.name.size() + newline.size();
    for (const auto& line : set.lines) {
      switched_on += line.on ? 1 : 0;
      octets += (line.on ? 0 : markup::switched_off_prefix.size()) + line.text.size() + newline.size();
    }
  }
  // The repeated entries are all found first, then the lines written.
  WrittenEntries written;
  written.reserve(switched_on);
  std::vector<bool> entry_lines;
  line::EntryView entry;
  for (const auto& set : sets) {
    for (const auto& line : set.lines) {
      const bool is_entry = line.on && line::classify_view(line.text, entry) == line::Kind::Entry;
      if (is_entry) written.add(entry);
      entry_lines.push_back(is_entry);
    }
  }
  const auto repeats = std::move(written).repeats();

  Rendering out(*this, sets.size(), octets);
  std::size_t at = 0;
  std::size_t entries = 0;
  for (const auto& set : sets) {
    out.set(set.name);
    for (const auto& line : set.lines) {
      if (entry_lines[at++] && repeats[entries++]) continue;
      out.line(line.text, line.on);
    }
  }
  return std::move(out).finish().joined();
}

namespace {

std::vector<BlockSet> sets_in(std::string_view block) {
  std::vector<BlockSet> found;
  scanner::each_line(block, [&found](const ScannedLine& line) {
    if (line.text.starts_with(markup::set_header_prefix)) {
      found.push_back(BlockSet{escaping::unescape(line.text.substr(markup::set_header_prefix.size())), {}});
    } else if (found.empty()) {
      // Nothing outside a set belongs to any set.
    } else if (line.text.starts_with(markup::switched_off_prefix)) {
      found.back().lines.push_back(
          BlockLine::disabled(std::string(line.text.substr(markup::switched_off_prefix.size()))));
    } else {
      found.back().lines.push_back(BlockLine::enabled(std::string(line.text)));
    }
  });
  return found;
}

}  // namespace

std::vector<BlockSet> ManagedFile::sets() const {
  if (!block) return {};
  return sets_in(*block);
}

std::expected<std::vector<BlockSet>, NotRead> read_sets_in_pieces(const Fill& fill, std::size_t piece) {
  std::string buffer(std::max<std::size_t>(piece, 1), '\0');
  std::size_t kept = 0;    // the start of a line not yet whole, at the buffer's front
  std::size_t offset = 0;  // where in the file the buffer's front stands
  BlockScan scan;
  std::string block;
  // Whole lines at `offset`; what of them lies inside the block is kept.
  const auto take = [&](std::string_view lines) {
    scan.look_at(lines, offset);
    const auto& where = scan.so_far();
    if (!where.opened) return;
    const std::size_t begin = std::max(where.block_start, offset);
    const std::size_t end = where.closed ? where.closing_start : offset + lines.size();
    if (begin < end) block.append(lines.substr(begin - offset, end - begin));
  };
  for (;;) {
    // A line longer than the buffer: room for more of it.
    if (kept == buffer.size()) buffer.resize(2 * buffer.size());
    const auto got = fill(std::span(buffer.data() + kept, buffer.size() - kept));
    if (!got) return std::unexpected(NotRead{got.error()});
    if (*got == 0) {
      if (kept > 0) take(std::string_view(buffer.data(), kept));
      break;
    }
    const std::size_t filled = kept + *got;
    // What was kept holds no line feed: only the new octets can end a line.
    const auto last_feed = std::string_view(buffer.data() + kept, *got).rfind('\n');
    if (last_feed == std::string_view::npos) {
      kept = filled;
      continue;
    }
    const std::size_t whole = kept + last_feed + 1;
    take(std::string_view(buffer.data(), whole));
    if (scan.refused()) return std::unexpected(NotRead{});
    kept = filled - whole;
    std::memmove(buffer.data(), buffer.data() + whole, kept);
    offset += whole;
  }
  if (!scan.finish()) return std::unexpected(NotRead{});
  return sets_in(block);
}

}  // namespace hosts_core::block
