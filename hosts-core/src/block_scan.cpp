#include "block_scan.hpp"

#include "hosts_base/text.hpp"
#include "hosts_core/markup.hpp"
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
  // The run is taken a span of whole lines at a time: each span is checked
  // as UTF-8 and then searched for markers while its octets are still in
  // the processor's cache, so that a large file passes through memory once.
  // A bad octet in a later span still outranks what the markers showed.
  std::size_t from = 0;  // where the search for markers goes on
  for (std::size_t span_start = 0; span_start < bytes.size();) {
    std::size_t span_end = bytes.size();
    if (span_end - span_start > span_octets) {
      const auto feed = bytes.find('\n', span_start + span_octets);
      if (feed != std::string_view::npos) span_end = feed + 1;
    }
    const auto span = bytes.substr(span_start, span_end - span_start);
    if (const auto invalid = hosts_base::first_invalid_utf8(span); invalid != span.size()) {
      invalid_utf8_ = offset + span_start + invalid;
      return;
    }
    if (!markup_) from = look_for_markers(bytes.substr(0, span_end), offset, from);
    span_start = span_end;
  }
}

// Searches `bytes` from `from` on, and gives where a later search goes on.
// A span ends with a whole line, so every marker line found lies inside it.
std::size_t BlockScan::look_for_markers(std::string_view bytes, std::size_t offset, std::size_t from) {
  for (from = bytes.find('#', from); from != std::string_view::npos; from = bytes.find('#', from)) {
    if (!marker_begins(bytes.substr(from))) {
      ++from;
      continue;
    }
    const auto line = line_around(bytes, from);
    const auto start = static_cast<std::size_t>(line.text.data() - bytes.data());
    const auto fail = [&](std::string message) {
      markup_ = Refusal{offset + start, std::move(message)};
      return bytes.size();
    };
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
  return bytes.size();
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

}  // namespace hosts_core::block
