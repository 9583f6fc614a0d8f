#include "hosts_core/block.hpp"

#include <algorithm>
#include <cstring>

#include "block_scan.hpp"
#include "folded.hpp"
#include "hosts_base/pages.hpp"
#include "hosts_base/text.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/escaping.hpp"
#include "hosts_core/flat_index.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_core/rendering.hpp"
#include "lines.hpp"

namespace hosts_core::block {
namespace {

using scanner::ScannedLine;

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The line that holds the octet at `at`, with its own ending, as each_line
// would give it.
ScannedLine line_around(std::string_view bytes, std::size_t at) {
  const auto previous = bytes.rfind('\n', at);
  return scanner::line_from(bytes, previous == std::string_view::npos ? 0 : previous + 1);
}

// The 1-based number of the line that starts at `start`.
std::size_t line_number(std::string_view bytes, std::size_t start) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + start, '\n')) + 1;
}

// Both markers begin with '#' and hold no line break, so a line can be or
// hold a marker only where a marker's text begins at one of its '#'. Every
// other line is passed over unsplit, which keeps a file of many outside
// lines as cheap as one search for '#'.
bool marker_begins(std::string_view rest) {
  return rest.starts_with(markup::opening_marker) || rest.starts_with(markup::closing_marker);
}

static_assert(markup::opening_marker.find_first_of("\r\n") == std::string_view::npos &&
              markup::closing_marker.find_first_of("\r\n") == std::string_view::npos);

}  // namespace

void BlockScan::look_at(std::string_view bytes, std::size_t offset) {
  if (invalid_utf8_) return;
  if (const auto invalid = hosts_base::first_invalid_utf8(bytes); invalid != bytes.size()) {
    invalid_utf8_ = offset + invalid;
    return;
  }
  if (markup_) return;
  for (std::size_t from = bytes.find('#'); from != std::string_view::npos; from = bytes.find('#', from)) {
    if (!marker_begins(bytes.substr(from))) {
      ++from;
      continue;
    }
    const auto line = line_around(bytes, from);
    const auto start = static_cast<std::size_t>(line.text.data() - bytes.data());
    const auto fail = [&](std::string message) { markup_ = Refusal{offset + start, std::move(message)}; };
    if (line.text == markup::closing_marker) {
      if (!where_.opened) return fail("a closing marker with no opening one");
      if (where_.closed) return fail("a second closing marker");
      where_.closed = true;
      where_.closing_start = offset + start;
    } else if (line.text == markup::opening_marker) {
      if (where_.opened) return fail("a second opening marker");
      where_.opened = true;
      where_.opening_start = offset + start;
      where_.block_start = offset + start + line.text.size() + line.terminator.size();
    } else if (holds(line.text, markup::opening_marker)) {
      return fail("the opening marker's text sits inside a line");
    } else {
      return fail("the closing marker's text sits inside a line");
    }
    from = start + line.text.size() + line.terminator.size();
  }
}

std::expected<BlockScan::Where, BlockScan::Refusal> BlockScan::finish() const {
  if (invalid_utf8_) {
    return std::unexpected(
        Refusal{*invalid_utf8_, "the file is not valid UTF-8, so its bytes cannot be read as lines"});
  }
  if (markup_) return std::unexpected(*markup_);
  if (where_.opened && !where_.closed) {
    return std::unexpected(Refusal{where_.opening_start, "the block is opened and never closed"});
  }
  return where_;
}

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

void WrittenEntries::reserve(std::size_t entries) {
  index_.reserve(entries);
  entries_.reserve(entries);
  names_.reserve(entries);
  repeats_.reserve(entries);
}

void WrittenEntries::add(const line::EntryView& entry) {
  std::uint64_t hash = folded::hash_address(entry.address);
  for (const auto name : entry.names) hash = folded::hash_name(name, hash);
  hash = folded::mix(hash);
  index_.prefetch(hash);
  entries_.push_back(Written{entry.address, static_cast<std::uint32_t>(names_.size()),
                             static_cast<std::uint32_t>(entry.names.size()), hash});
  names_.insert(names_.end(), entry.names.begin(), entry.names.end());
  repeats_.push_back(false);
  if (entries_.size() - taken_ > lookahead) take(static_cast<std::uint32_t>(taken_++));
}

std::vector<bool> WrittenEntries::repeats() && {
  while (taken_ < entries_.size()) take(static_cast<std::uint32_t>(taken_++));
  return std::move(repeats_);
}

void WrittenEntries::take(std::uint32_t position) {
  const Written& entry = entries_[position];
  const auto found =
      index_.find_or_add(entry.hash, position, [&](std::uint32_t at) { return same(entries_[at], entry); });
  repeats_[position] = found != flat::FlatIndex::none;
}

bool WrittenEntries::same(const Written& a, const Written& b) const {
  if (!(a.address == b.address) || a.name_count != b.name_count) return false;
  for (std::size_t i = 0; i < a.name_count; ++i) {
    if (!folded::same_name(names_[a.first_name + i], names_[b.first_name + i])) return false;
  }
  return true;
}

Rendering::Rendering(const ManagedFile& file, std::size_t sets, std::size_t octets) : file_(file) {
  // Room for the separator and both markers of a new block too.
  const auto& newline = file.newline;
  const std::size_t framing =
      2 * newline.size() + markup::opening_marker.size() + markup::closing_marker.size() + 2 * newline.size();
  if (!file.block && sets == 0) {
    // Never create an empty block in a file that has none.
    plain_ = true;
    return;
  }
  out_.reserve(octets + framing);
  hosts_base::ask_for_large_pages(out_.data(), out_.capacity());
  if (!file.block && !file.before.empty()) {
    if (file.before.back() != '\n') out_ += newline;
    out_ += newline;
  }
  out_ += markup::opening_marker;
  out_ += newline;
}

void Rendering::set(std::string_view name) {
  out_ += markup::set_header_prefix;
  out_ += escaping::escape(name);
  out_ += file_.newline;
}

void Rendering::line(std::string_view text, bool on) {
  if (!on) out_ += markup::switched_off_prefix;
  out_ += text;
  out_ += file_.newline;
}

Rendered Rendering::finish() && {
  Rendered rendered{.before = file_.before, .middle = {}, .after = {}};
  if (plain_) return rendered;
  // The old closing marker line and everything after it stay exactly as they were.
  if (file_.block) {
    rendered.after = file_.after;
  } else {
    out_ += markup::closing_marker;
    out_ += file_.newline;
  }
  rendered.middle = std::move(out_);
  return rendered;
}

std::string Rendered::joined() const {
  std::string whole;
  whole.reserve(size());
  hosts_base::ask_for_large_pages(whole.data(), whole.capacity());
  for (const auto piece : pieces()) whole += piece;
  return whole;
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
