#include "hosts_update/unpack.hpp"
#include "hosts_base/io.hpp"
#include "loaded.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hosts_update::unpack {
namespace {

using install::NotOurPackage;
using install::NotReplaced;
using install::Refusal;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { libraries::zip()->discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { libraries::zip()->fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

using hosts_base::Fd;

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The entry's name as the components it lands under, with "." and empty
// components dropped and ".." taken back lexically; none for a name that is
// empty, absolute, holds a NUL byte or climbs above the destination.
// Backslashes separate components too, so "..\x" climbs as "../x" would.
std::optional<std::vector<std::string>> components_of(std::string_view name) {
  if (name.empty() || is_separator(name.front()) || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::vector<std::string> kept;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
    } else if (!part.empty() && part != ".") {
      kept.emplace_back(part);
    }
    start = end + 1;
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

// The Unix mode the entry carries, when the system that made it keeps one.
std::optional<std::uint32_t> mode_of(std::uint8_t system, std::uint32_t attributes) {
  if (attributes == 0) return std::nullopt;
  if (system == ZIP_OPSYS_UNIX) {
    std::uint32_t mode = attributes >> 16;
    // No file type and no bits is no mode at all.
    if (mode == 0) return std::nullopt;
    return mode;
  }
  if (system == ZIP_OPSYS_DOS) {
    constexpr std::uint32_t read_only = 0x01, folder = 0x10;
    std::uint32_t mode = (attributes & folder) != 0 ? 040775 : 0100664;
    if ((attributes & read_only) != 0) mode = (mode & ~std::uint32_t{0777}) | (mode & 0555);
    return mode;
  }
  return std::nullopt;
}

bool is_link(std::uint32_t mode) {
  return (mode & 0170000) == 0120000;
}

// Opens (making where missing) each folder in turn below `root`, never
// through a link.
std::optional<Fd> folder_at(int root, const std::vector<std::string>& parts, std::size_t count) {
  Fd here(::dup(root));
  if (!here.is_open()) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const char* part = parts[i].c_str();
    if (::mkdirat(here.get(), part, 0777) != 0 && errno != EEXIST) return std::nullopt;
    Fd next(::openat(here.get(), part, folder_flags));
    if (!next.is_open()) return std::nullopt;
    here = std::move(next);
  }
  return here;
}

class Unpacker {
 public:
  Unpacker(const libraries::Zip& zip, zip_t* archive, int root, std::uint64_t cap)
      : zip_(&zip), archive_(archive), root_(root), cap_(cap) {}

  // Refuses early when the sizes the archive declares already pass the cap;
  // the bytes really written are counted again as they come.
  std::optional<Refusal> check_declared_sizes(zip_int64_t count) {
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t stat;
      zip_->stat_init(&stat);
      if (zip_->stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0) return NotOurPackage{};
      if ((stat.valid & ZIP_STAT_SIZE) != 0) {
        if (stat.size > cap_ - total) return NotOurPackage{};
        total += stat.size;
      }
    }
    return std::nullopt;
  }

  std::optional<Refusal> take(zip_uint64_t index) {
    const char* raw = zip_->get_name(archive_, index, 0);
    if (raw == nullptr) return NotOurPackage{};
    std::string_view name(raw);
    auto parts = components_of(name);
    if (!parts) return NotOurPackage{};
    top_level_.insert(parts->front());

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_->file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0)
      return NotOurPackage{};
    auto mode = mode_of(system, attributes);
    if (mode && is_link(*mode)) return NotOurPackage{};

    if (is_separator(name.back())) {
      // A folder's own mode is not applied: its files must stay writable to
      // whoever removes the staging folder.
      if (!folder_at(root_, *parts, parts->size())) return NotReplaced{};
      return std::nullopt;
    }
    return write_file(index, *parts, mode);
  }

  std::optional<std::filesystem::path> single_top_level() const {
    if (top_level_.size() != 1) return std::nullopt;
    return *top_level_.begin();
  }

 private:
  std::optional<Refusal> write_file(zip_uint64_t index, const std::vector<std::string>& parts,
                                    std::optional<std::uint32_t> mode) {
    auto parent = folder_at(root_, parts, parts.size() - 1);
    if (!parent) return NotReplaced{};
    Entry entry(zip_->fopen_index(archive_, index, 0));
    if (!entry) return NotOurPackage{};
    Fd file(::openat(parent->get(), parts.back().c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.is_open()) return NotReplaced{};
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return NotReplaced{};
    for (;;) {
      zip_int64_t got = zip_->fread(entry.get(), buffer_.data(), buffer_.size());
      if (got < 0) return NotOurPackage{};  // damaged or undecodable data
      if (got == 0) break;
      auto size = static_cast<std::uint64_t>(got);
      if (size > cap_ - unpacked_) return NotOurPackage{};
      unpacked_ += size;
      if (hosts_base::write_all(file.get(),
                                std::string_view(buffer_.data(), static_cast<std::size_t>(size))) != 0)
        return NotReplaced{};
    }
    // Only the permission bits: no set-user, set-group or sticky bit.
    if (mode && ::fchmod(file.get(), static_cast<mode_t>(*mode & 0777)) != 0) return NotReplaced{};
    if (file.close() != 0) return NotReplaced{};
    return std::nullopt;
  }

  const libraries::Zip* zip_;
  zip_t* archive_;
  int root_;
  std::uint64_t cap_;
  std::uint64_t unpacked_ = 0;
  std::set<std::string> top_level_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 20);
};

}  // namespace

std::expected<std::filesystem::path, Refusal> unpack(const std::filesystem::path& archive,
                                                     const std::filesystem::path& destination,
                                                     std::uint64_t cap) {
  // Without the library nothing can be unpacked, and nothing was replaced.
  const libraries::Zip* library = libraries::zip();
  if (library == nullptr) return std::unexpected(NotReplaced{});
  int error = 0;
  Archive zip(library->open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) return std::unexpected(NotOurPackage{});

  std::error_code made;
  std::filesystem::create_directories(destination, made);
  if (made) return std::unexpected(NotReplaced{});
  Fd root(::open(destination.c_str(), folder_flags));
  if (!root.is_open()) return std::unexpected(NotReplaced{});

  zip_int64_t count = library->get_num_entries(zip.get(), 0);
  if (count <= 0) return std::unexpected(NotOurPackage{});
  Unpacker unpacker(*library, zip.get(), root.get(), cap);
  if (auto refused = unpacker.check_declared_sizes(count)) return std::unexpected(*refused);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (auto refused = unpacker.take(static_cast<zip_uint64_t>(i))) return std::unexpected(*refused);
  }
  auto top = unpacker.single_top_level();
  if (!top) return std::unexpected(NotOurPackage{});
  return destination / *top;
}

}  // namespace hosts_update::unpack
