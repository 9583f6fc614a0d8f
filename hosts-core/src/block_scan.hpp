#pragma once
// Where a file's managed block lies, found from the file's lines as they
// come: all at once when the whole file is in memory, or run by run when it
// is read piece by piece. Each run is whole lines; only the file's last line
// may lack its ending.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace hosts_core::block {

class BlockScan {
 public:
  // Offsets into the whole file.
  struct Where {
    bool opened = false;
    bool closed = false;
    std::size_t opening_start = 0;  // the opening marker line
    std::size_t block_start = 0;    // the line after it
    std::size_t closing_start = 0;  // the closing marker line
  };
  // Why the file is refused, at the start of the line to blame or at the
  // octet that is not UTF-8.
  struct Refusal {
    std::size_t at = 0;
    std::string message;
  };

  // The next run of lines, which starts `offset` octets into the file.
  void look_at(std::string_view lines, std::size_t offset);
  // Whether the file is refused whatever its later lines hold.
  bool refused() const { return invalid_utf8_ || markup_; }
  // What the runs looked at so far show.
  const Where& so_far() const { return where_; }
  // The verdict once every line was looked at.
  std::expected<Where, Refusal> finish() const;

 private:
  // How much of a run is looked at in one go: well inside the cache that
  // is closest to the processor but one.
  static constexpr std::size_t span_octets = 64 * 1024;

  std::size_t look_for_markers(std::string_view bytes, std::size_t offset, std::size_t from);

  Where where_;
  std::optional<std::size_t> invalid_utf8_;
  // The first broken markup; a later octet that is not UTF-8 still counts
  // before it.
  std::optional<Refusal> markup_;
};

}  // namespace hosts_core::block
