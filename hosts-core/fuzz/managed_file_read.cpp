// Reads arbitrary bytes as a hosts file, renders it with sets taken from the
// same bytes, and checks that the text outside the block survives, that the
// render reads back, and that the block gives back the sets written into it.
// The same bytes read piece by piece must give the same sets, or be refused
// alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "hosts_base/stop.hpp"
#include "hosts_base/text.hpp"
#include "hosts_core/block.hpp"
#include "hosts_core/entry_key.hpp"
#include "hosts_core/line.hpp"
#include "hosts_core/markup.hpp"

namespace {

using namespace hosts_core;
using block::BlockLine;
using block::BlockSet;
using block::ManagedFile;

// The input is read whole and in pieces, then rendered twice: once with no sets, to see what
// emptying the block leaves, and once with sets_from, whose result is read again. The second
// reading is compared with expected_back, a separate model of which lines render drops, but only
// when round_trips says the sets can come back unchanged. The ManagedFile values are views, so
// bytes and rendered have to stay alive and unmodified while they are used.
void require(bool condition, std::string_view what) {
  if (!condition) hosts_base::stop(what);
}

bool holds_marker(std::string_view text) {
  return text.find(markup::opening_marker) != std::string_view::npos ||
         text.find(markup::closing_marker) != std::string_view::npos;
}

// Sets made from pieces of the input, so the fuzzer steers them too; the
// lines never hold a line break.
std::vector<BlockSet> sets_from(std::string_view bytes) {
  // The first two sets hold the same address with names that differ just in letter case, and the
  // second has a line break and a backslash in its name, so these cases run whatever the input is.
  std::vector<BlockSet> sets{
      {"Dev", {BlockLine::enabled("127.0.0.1 a.test"), BlockLine::disabled("10.0.0.1 b.test")}},
      {"with\nbreak\\",
       {BlockLine::enabled("127.0.0.1 A.TEST"), BlockLine::enabled(""), BlockLine::enabled("# x")}},
  };
  BlockSet from_input{"", {}};
  std::size_t start = 0;
  bool first = true;
  // Using <= lets a final empty piece through: "x\n" gives the name "x" and one empty line, and
  // empty input still gives an empty name.
  while (start <= bytes.size() && from_input.lines.size() < 16) {
    const auto end = bytes.find_first_of("\n\r", start);
    const auto piece =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (first) {
      from_input.name = std::string(piece);
      first = false;
    } else {
      // The length decides the switch, so the input steers it: "ab" is on, "c" is off, and the
      // empty piece between \r and \n is on.
      from_input.lines.push_back(BlockLine{std::string(piece), piece.size() % 2 == 0});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  sets.push_back(std::move(from_input));
  return sets;
}

// What the block should give back: the sets with repeated switched-on
// entries left out.
std::vector<BlockSet> expected_back(const std::vector<BlockSet>& sets) {
  // One record serves all sets, so an entry switched on in an earlier set suppresses its repeat in
  // a later one.
  std::unordered_set<entry_key::EntryKey> written;
  std::vector<BlockSet> out;
  for (const auto& set : sets) {
    BlockSet kept{set.name, {}};
    for (const auto& line : set.lines) {
      if (line.on) {
        const auto classified = line::classify(line.text);
        // The insert comes last in the condition, so only switched-on entries are recorded.
        // Comments, blank lines, refused lines and switched-off copies are kept however often they
        // occur.
        if (classified && std::holds_alternative<line::Entry>(*classified) &&
            !written.insert(entry_key::EntryKey::of_line(std::get<line::Entry>(*classified))).second) {
          continue;
        }
      }
      kept.lines.push_back(line);
    }
    // A set stays in the list even when all its lines were left out.
    out.push_back(std::move(kept));
  }
  return out;
}

// One unsuitable name or line rules out the whole comparison, as the sets are compared as one
// list.
bool round_trips(const std::vector<BlockSet>& sets) {
  for (const auto& set : sets) {
    if (!hosts_base::is_utf8(set.name) || holds_marker(set.name)) return false;
    for (const auto& line : set.lines) {
      if (!hosts_base::is_utf8(line.text) || markup::impersonates_markup(line.text)) return false;
    }
  }
  return true;
}

// The bytes read piece by piece, through a buffer of `room` octets, `most`
// octets a read.
void agrees_in_pieces(std::string_view bytes, const std::expected<ManagedFile, block::MarkupError>& file,
                      std::size_t room, std::size_t most) {
  std::string_view left = bytes;
  const auto sets = block::read_sets_in_pieces(
      [&left, most](std::span<char> into) -> std::expected<std::size_t, int> {
        // Once left is empty this gives 0, which Fill defines as the end of the file. The callback
        // never returns an error, so a missing result can only be a refusal of the text.
        const std::size_t n = std::min({into.size(), most, left.size()});
        std::copy_n(left.data(), n, into.data());
        left.remove_prefix(n);
        return n;
      },
      room);
  require(sets.has_value() == file.has_value(), "read in pieces, a file is refused otherwise");
  if (sets) require(*sets == file->sets(), "read in pieces, a block gives other sets");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = ManagedFile::read(bytes);
  agrees_in_pieces(bytes, file, 1, 1);
  // Reads of 3 octets into room for 7 come back short, so a partly filled buffer must not be taken
  // for the end.
  agrees_in_pieces(bytes, file, 7, 3);
  agrees_in_pieces(bytes, file, 64, 64);
  if (!file) {
    require(file.error().line >= 1, "a refusal without a line");
    return 0;
  }
  require(file->newline == "\n" || file->newline == "\r\n", "an unknown line ending");
  require(file->block || file->after.empty(), "text after a block that is not there");
  // The opening marker line belongs to none of the three views, so the sum may be smaller than the
  // file.
  require(file->before.size() + file->after.size() + (file->block ? file->block->size() : 0) <= bytes.size(),
          "parts longer than the file");

  const std::string emptied = file->render({});
  // The closing marker line is already the start of after, so only the opening one is added to the
  // expected text.
  if (file->block) {
    require(emptied == std::string(file->before) + std::string(markup::opening_marker) +
                           std::string(file->newline) + std::string(file->after),
            "an empty render that does not empty the block");
  } else {
    require(emptied == bytes, "a file without a block changed by an empty render");
  }

  const auto sets = sets_from(bytes.substr(0, 512));
  const std::string rendered = file->render(sets);
  require(rendered.starts_with(file->before), "the text before the block changed");
  require(rendered.ends_with(file->after), "the text after the block changed");

  // The render is read even when the sets cannot round-trip, so that reading is exercised too,
  // though its result is then ignored.
  const auto again = ManagedFile::read(rendered);
  if (!round_trips(sets)) return 0;
  require(again.has_value(), "a render that does not read back");
  if (file->block) {
    require(again->before == file->before, "the text before the block moved");
    require(again->after == file->after, "the closing part moved");
  } else {
    // A separator of up to four octets may precede the new block: after a file of 10 octets,
    // before may be 10 to 14 long.
    require(again->before.starts_with(file->before) && again->before.size() <= file->before.size() + 4,
            "the text before a new block is not the old file and a separator");
    require(again->after == std::string(markup::closing_marker) + std::string(file->newline),
            "a new block without its own closing marker");
  }
  require(again->sets() == expected_back(sets), "the block does not give back its sets");
  // Rendering writes the line ending that read found, so the two texts are comparable only when
  // both readings found the same one.
  if (again->newline == file->newline) require(again->render(sets) == rendered, "a second render differs");
  return 0;
}
