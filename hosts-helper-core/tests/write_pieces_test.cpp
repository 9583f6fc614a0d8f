// A new content given as pieces, some of them views into the very bytes the
// target held when read: compared with those bytes and written exactly as
// the pieces joined would be.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_helper_core/write.hpp"
#include "hosts_testing/testing.hpp"
#include "recording_platform.hpp"

namespace {

using hosts_helper_core::testing::RecordingPlatform;
namespace fs = std::filesystem;

// Either a view of `size` octets at `at` of the current content, or a text
// of its own.
struct Piece {
  std::string text;
  std::size_t at = std::string::npos;
  std::size_t size = 0;
};

Piece view(std::size_t at, std::size_t size) {
  return Piece{.text = {}, .at = at, .size = size};
}
Piece own(std::string text) {
  return Piece{.text = std::move(text), .at = std::string::npos, .size = 0};
}

TEST(WriteOverInPieces, ComparesAndWritesThePiecesAsOneText) {
  const std::string binary("a\0b\r\n\xff", 6);
  const struct {
    std::string current;
    std::vector<Piece> pieces;
    bool changes;
  } cases[] = {
      {"abcdef", {view(0, 3), view(3, 3)}, false},
      {"abcdef", {view(0, 3), own("def")}, false},
      {"abab", {view(2, 2), own(""), view(0, 2)}, false},  // the same octets from elsewhere
      {"", {}, false},
      {binary, {view(0, 3), own(binary.substr(3))}, false},
      {"abcdef", {view(0, 3), own("deg")}, true},
      {"abcdef", {view(0, 6), own(""), own("x")}, true},
      {"abcdef", {view(0, 5)}, true},
      {"abcdef", {view(1, 5), view(0, 1)}, true},
      {"abcdef", {}, true},
      {binary, {view(0, 3), own("\n"), view(3, 3)}, true},
  };
  for (const auto& c : cases) {
    hosts_testing::TempDir dir;
    fs::create_directories(dir / "etc");
    const hosts_helper_core::write::Paths paths{dir / "etc" / "hosts", dir / "store"};
    hosts_testing::write_file(paths.target, c.current);
    RecordingPlatform platform;
    std::uint64_t counter = 0;
    const auto current = hosts_helper_core::write::read_current(paths, platform);
    ASSERT_TRUE(current.has_value());

    std::vector<std::string_view> pieces;
    std::string joined;
    for (const auto& piece : c.pieces) {
      pieces.push_back(piece.at == std::string::npos
                           ? std::string_view(piece.text)
                           : std::string_view(*current).substr(piece.at, piece.size));
      joined += pieces.back();
    }
    const auto changed = hosts_helper_core::write::write_over(paths, *current, pieces, platform, counter);
    ASSERT_TRUE(changed.has_value()) << changed.error().text();
    EXPECT_EQ(*changed, c.changes) << joined;
    EXPECT_EQ(hosts_testing::read_file(paths.target), joined);
    // Only a change keeps a snapshot and a backup.
    EXPECT_EQ(fs::exists(paths.store), c.changes) << joined;
  }
}

}  // namespace
