#pragma once
// The managed block of a hosts file: reading it out of a file and rendering
// a file with the block rebuilt from sets.

#include <cstddef>
#include <expected>
#include <optional>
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

}  // namespace hosts_core::block
