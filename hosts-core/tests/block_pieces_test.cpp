// The sets of a block read piece by piece must be the sets of the same file
// read whole, and a file refused whole must be refused piece by piece, wherever
// the pieces happen to cut its lines.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/markup.hpp"

namespace {

using hosts_core::block::BlockSet;
using hosts_core::block::Fill;
using hosts_core::block::ManagedFile;
using hosts_core::block::NotRead;
using hosts_core::block::read_sets_in_pieces;
namespace markup = hosts_core::markup;

const std::string opening(markup::opening_marker);
const std::string closing(markup::closing_marker);

// The text handed out at most `most` octets a read.
Fill filling_from(std::string_view text, std::size_t most, std::size_t* reads = nullptr) {
  // The lambda holds its own view of the text and shortens it on each call, hence mutable. The
  // octets are not copied, so the text must outlive the Fill. Once the text is used up each call
  // returns 0, which the reader takes as the end.
  return [text, most, reads](std::span<char> room) mutable -> std::expected<std::size_t, int> {
    if (reads != nullptr) ++*reads;
    const std::size_t n = std::min({room.size(), most, text.size()});
    std::copy_n(text.data(), n, room.data());
    text.remove_prefix(n);
    return n;
  };
}

std::string described(const std::expected<std::vector<BlockSet>, NotRead>& sets) {
  if (!sets) return fmt::format("not read ({})", sets.error().error);
  std::string out;
  for (const auto& set : *sets) {
    out += fmt::format("[{}]", set.name);
    for (const auto& line : set.lines) out += fmt::format(" {}{}", line.on ? "+" : "-", line.text);
  }
  return out;
}

// The expected answer. The line and message of a refusal are dropped for a plain NotRead, since
// the reading in pieces tells no more than that.
std::string read_whole(std::string_view text) {
  const auto file = ManagedFile::read(text);
  if (!file) return described(std::unexpected(NotRead{}));
  return described(file->sets());
}

// 13 lines with 3 endings give 39 pieces and 1521 pairs. Each pair is tried bare and around a
// block, which with the empty text makes 3043 files, each read in 12 ways. A piece without an
// ending runs into the next one, so markers also turn up inside a line.
TEST(BlockInPieces, GivesTheSetsOfTheWholeReadWhereverThePiecesCut) {
  const std::vector<std::string> lines = {
      "",
      "127.0.0.1 localhost",
      "##",
      opening,
      closing,
      " " + opening,
      closing + "#",
      std::string(markup::set_header_prefix) + "Dev",
      std::string(markup::switched_off_prefix) + "10.0.0.1 a.test",
      "10.0.0.2 b.test",
      opening.substr(0, 20),
      "caf\xC3\xA9 #",
      "\xFF#",
  };
  const std::vector<std::string> endings = {"\n", "\r\n", ""};
  std::vector<std::string> pieces;
  for (const auto& line : lines) {
    for (const auto& ending : endings) pieces.push_back(line + ending);
  }
  std::size_t differing = 0;
  std::size_t with_sets = 0;
  const auto compare = [&](const std::string& text) {
    const auto expected = read_whole(text);
    // A description starts with a bracket when the file holds sets. Counting these shows that the
    // comparison is not mostly of refusals and empty results.
    with_sets += expected.starts_with("[") ? 1 : 0;
    for (const std::size_t buffer : {1, 2, 5, 64}) {
      // One more than the size sets no limit of its own, and stays above zero for the empty text.
      for (const std::size_t most : {std::size_t{1}, std::size_t{3}, text.size() + 1}) {
        const auto found = described(read_sets_in_pieces(filling_from(text, most), buffer));
        // Each difference is counted, but the first 20 alone are printed.
        if (found != expected && ++differing <= 20) {
          ADD_FAILURE() << fmt::format("{:?} in pieces of {} into {}\n  found:    {}\n  expected: {}", text,
                                       most, buffer, found, expected);
        }
      }
    }
  };
  compare("");
  for (const auto& a : pieces) {
    for (const auto& b : pieces) {
      compare(a + b);
      // A set in a block, with what the two lines make of it.
      compare(opening + "\n" + std::string(markup::set_header_prefix) + "S\n" + a + b + closing + "\n" + a);
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(with_sets, 300u) << "too few of the files hold sets to tell anything";
}

TEST(BlockInPieces, ReadsALongFileThroughASmallBuffer) {
  std::string outside;
  for (int i = 0; i < 20000; ++i) outside += fmt::format("10.0.{}.{} h{}.test\n", i / 256 % 256, i % 256, i);
  std::string block = opening + "\n";
  for (int s = 0; s < 50; ++s) {
    block += fmt::format("{}set {}\n", markup::set_header_prefix, s);
    // Each third line, starting with the first, is switched off.
    for (int i = 0; i < 40; ++i) block += fmt::format("{}10.1.{}.{} s{}.test\n", i % 3 ? "" : markup::switched_off_prefix, s, i, i);
  }
  block += closing + "\n";
  // The last two files go wrong at their very end, with a cut-off character and a second closing
  // marker, so sets already gathered must still give way to the refusal.
  for (const std::string& text : {outside + block + outside, block + outside, outside + block,
                                  outside + block + outside + "\xC3\n", outside + block + closing + "\n"}) {
    EXPECT_EQ(described(read_sets_in_pieces(filling_from(text, 4096), 8192)), read_whole(text));
  }
}

TEST(BlockInPieces, StopsAtAFailedReadOrAtTheFirstRefusal) {
  // The first line alone is enough to refuse this text. Reading it to the end at 1024 octets a
  // time would take about a hundred reads, against the three allowed below.
  const std::string refused = closing + "\n" + std::string(100000, 'x') + "\n";
  std::size_t reads = 0;
  EXPECT_EQ(read_sets_in_pieces(filling_from(refused, 1024, &reads), 4096), std::unexpected(NotRead{}));
  EXPECT_LE(reads, 3u);

  bool first = true;
  const Fill failing = [&first](std::span<char> room) -> std::expected<std::size_t, int> {
    // The first call finds true and hands out one line feed; the next finds false and fails. Its
    // error number must come back in NotRead, which tells a failed read from a refused file.
    if (!std::exchange(first, false)) return std::unexpected(EIO);
    room[0] = '\n';
    return 1;
  };
  EXPECT_EQ(read_sets_in_pieces(failing, 16), std::unexpected(NotRead{EIO}));
}

}  // namespace
