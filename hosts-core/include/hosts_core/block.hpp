#pragma once
// The managed block of a hosts file: reading it out of a file and rendering
// a file with the block rebuilt from sets.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hosts_core::block {

struct BlockLine {
  std::string text;  // one hosts-file line, without line ending
  bool on = false;

  static BlockLine enabled(std::string text) { return BlockLine{std::move(text), true}; }
  static BlockLine disabled(std::string text) { return BlockLine{std::move(text), false}; }

  bool operator==(const BlockLine&) const = default;
};

struct BlockSet {
  std::string name;
  std::vector<BlockLine> lines;
  bool operator==(const BlockSet&) const = default;
};

struct MarkupError {
  std::size_t line = 0;  // 1-based
  std::string message;
  bool operator==(const MarkupError&) const = default;
};

// A read file as views into the text given to read, which must outlive it.
struct ManagedFile {
  std::string_view before;                // before the opening marker line, or the whole file
  std::optional<std::string_view> block;  // after the opening marker line, up to the closing one
  std::string_view after;                 // from the closing marker line to the end; empty without a block
  std::string_view newline = "\n";        // "\n" or "\r\n"

  static std::expected<ManagedFile, MarkupError> read(std::string_view bytes);
  // The views would dangle as soon as the temporary text is gone.
  template <typename Text>
  requires std::is_same_v<Text, std::string>
  static std::expected<ManagedFile, MarkupError> read(Text&& bytes) = delete;

  // The whole new file: the text outside the block unchanged, the block
  // rebuilt from the sets, switched-on duplicate entries left out.
  std::string render(const std::vector<BlockSet>& sets) const;

  // The sets the block holds, in block order; empty without a block.
  std::vector<BlockSet> sets() const;
};

// Why read_sets_in_pieces gives no sets.
struct NotRead {
  int error = 0;  // the errno of a read that failed; 0 when the file is refused as ManagedFile::read refuses it
  bool operator==(const NotRead&) const = default;
};

// Fills the room with the file's next octets and says how many: 0 at its end.
using Fill = std::function<std::expected<std::size_t, int>(std::span<char> room)>;

// The sets of a file's block, as ManagedFile::read(...).sets() gives them,
// read piece by piece: never more of the file in memory than a piece, the
// line it cuts, and the block. Reading stops as soon as the file is refused.
std::expected<std::vector<BlockSet>, NotRead> read_sets_in_pieces(const Fill& fill,
                                                                  std::size_t piece = 128 * 1024);

}  // namespace hosts_core::block
