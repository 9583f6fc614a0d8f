// Walking, sealing and verifying a bundle on disk. Every step goes through
// open folder descriptors and never follows a link, so a path swapped for a
// link while the walk runs is seen as the link it is.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "code_signing/version.hpp"
#include "digest_file.hpp"
#include "hosts_base/io.hpp"

namespace code_signing {
namespace {

constexpr int deepest = 32;
constexpr std::size_t most_entries = 1u << 20;
constexpr std::uint64_t largest_seal = 64u << 20;
constexpr std::uint64_t largest_info_plist = 1u << 20;

struct Scan {
  std::vector<Entry> entries;
  std::optional<std::string> info_plist;
};

struct DirClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::expected<void, std::int32_t> scan_folder(int folder, const std::string& prefix, int depth, Scan& scan) {
  if (depth > deepest) return std::unexpected(status::unreadable_file);
  const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return std::unexpected(status::unreadable_file);
  std::unique_ptr<DIR, DirClose> listing(::fdopendir(listing_fd));
  if (!listing) {
    ::close(listing_fd);
    return std::unexpected(status::unreadable_file);
  }
  while (true) {
    errno = 0;
    const dirent* item = ::readdir(listing.get());
    if (item == nullptr) {
      if (errno != 0) return std::unexpected(status::unreadable_file);
      return {};
    }
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    if (!is_relative_path(path)) return std::unexpected(status::forbidden_file);
    if (scan.entries.size() == most_entries) return std::unexpected(status::unreadable_file);

    struct stat seen {};
    if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
      return std::unexpected(status::unreadable_file);
    }
    if (S_ISDIR(seen.st_mode)) {
      UniqueFd child(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat opened {};
      if (!child || ::fstat(child.get(), &opened) != 0) return std::unexpected(status::forbidden_file);
      if (opened.st_ino != seen.st_ino || opened.st_dev != seen.st_dev) {
        return std::unexpected(status::contents_altered);
      }
      scan.entries.push_back(Entry{path, EntryKind::folder, opened.st_mode & 07777u, 0, {}});
      if (auto inner = scan_folder(child.get(), path, depth + 1, scan); !inner) return inner;
    } else if (S_ISREG(seen.st_mode)) {
      if (path == seal_path) continue;
      UniqueFd file(
          ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!file) return std::unexpected(status::forbidden_file);
      const bool keep = path == info_plist_path;
      std::string kept;
      auto digested = digest_file(file.get(), keep ? &kept : nullptr, largest_info_plist);
      if (!digested) return std::unexpected(digested.error());
      if (digested->inode != seen.st_ino || digested->device != seen.st_dev) {
        return std::unexpected(status::contents_altered);
      }
      if (keep && digested->kept_whole) scan.info_plist = std::move(kept);
      scan.entries.push_back(
          Entry{path, EntryKind::file, digested->mode & 07777u, digested->size, digested->digest});
    } else {
      // Links, devices, sockets and pipes have no place in a bundle.
      return std::unexpected(status::forbidden_file);
    }
  }
}

std::expected<Scan, std::int32_t> scan_bundle(int bundle_fd) {
  Scan scan;
  if (auto done = scan_folder(bundle_fd, "", 0, scan); !done) return std::unexpected(done.error());
  std::sort(scan.entries.begin(), scan.entries.end(),
            [](const Entry& a, const Entry& b) { return a.path < b.path; });
  return scan;
}

std::expected<std::string, std::int32_t> read_seal_file(int bundle_fd) {
  UniqueFd contents(::openat(bundle_fd, "Contents", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!contents) return std::unexpected(status::not_sealed);
  UniqueFd file(::openat(contents.get(), "Seal", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) return std::unexpected(status::not_sealed);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::unexpected(status::not_sealed);
  if (static_cast<std::uint64_t>(info.st_size) > largest_seal)
    return std::unexpected(status::seal_unreadable);
  std::string text;
  auto digested = digest_file(file.get(), &text, largest_seal);
  if (!digested || !digested->kept_whole) return std::unexpected(status::seal_unreadable);
  return text;
}

}  // namespace

std::expected<UniqueFd, std::int32_t> open_bundle(const std::filesystem::path& bundle) {
  if (bundle.empty()) return std::unexpected(status::no_such_bundle);
  UniqueFd fd(::open(bundle.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return std::unexpected(status::no_such_bundle);
  return fd;
}

std::expected<void, std::string> seal_bundle(const std::filesystem::path& bundle,
                                             const SealRequest& request) {
  if (!is_identifier(request.identifier)) return std::unexpected("the bundle identifier is not valid");
  if (public_key_of(request.team_key) != request.certificate.key) {
    return std::unexpected("the team key does not belong to the certificate");
  }
  auto bundle_fd = open_bundle(bundle);
  if (!bundle_fd) return std::unexpected("cannot open the bundle " + bundle.string());
  auto scan = scan_bundle(bundle_fd->get());
  if (!scan) {
    return std::unexpected(scan.error() == status::forbidden_file
                               ? "the bundle holds a link or special file, or a name that cannot be sealed"
                               : "the bundle cannot be read whole");
  }
  Seal seal{request.identifier, request.certificate, request.clients, std::move(scan->entries), {}};
  const auto signature = sign(request.team_key, seal_message(signed_part(seal)));
  if (!signature) return std::unexpected("the seal cannot be signed");
  seal.signature = *signature;
  const std::string text = seal_text(seal);
  // The seal must read back as written: this also checks the clients.
  if (auto again = read_seal(text); !again)
    return std::unexpected("the seal would not read: " + again.error());

  UniqueFd contents(::openat(bundle_fd->get(), "Contents", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!contents) return std::unexpected("the bundle has no Contents folder");
  UniqueFd out(::openat(contents.get(), "Seal", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out) return std::unexpected("cannot write the seal");
  if (hosts_base::write_all(out.get(), text) != 0) return std::unexpected("cannot write the seal");
  if (::fsync(out.get()) != 0) return std::unexpected("cannot write the seal");
  return {};
}

std::expected<SealedBundle, std::int32_t> verify_bundle(int bundle_fd, const PublicKey& anchor) {
  auto text = read_seal_file(bundle_fd);
  if (!text) return std::unexpected(text.error());
  auto seal = read_seal(*text);
  if (!seal) return std::unexpected(status::seal_unreadable);
  if (!signature_holds(*seal)) return std::unexpected(status::seal_signature_invalid);
  auto scan = scan_bundle(bundle_fd);
  if (!scan) return std::unexpected(scan.error());
  if (scan->entries != seal->entries) return std::unexpected(status::contents_altered);
  SealedBundle out;
  out.anchored = is_certified_by(seal->certificate, anchor);
  if (scan->info_plist) out.short_version = short_version_of(*scan->info_plist);
  out.seal = std::move(*seal);
  return out;
}

std::int32_t check_static_code(int bundle_fd, const Requirement& requirement, const PublicKey& anchor) {
  auto bundle = verify_bundle(bundle_fd, anchor);
  if (!bundle) return bundle.error();
  CodeFacts facts{std::nullopt, bundle->anchored, bundle->seal.certificate.team, bundle->short_version};
  // A bundle is its main program: without a client under the bundle's own
  // identifier (a package holding only the tool, say) it has no identity.
  const auto& clients = bundle->seal.clients;
  if (std::any_of(clients.begin(), clients.end(),
                  [&](const Client& c) { return c.identifier == bundle->seal.identifier; })) {
    facts.identifier = bundle->seal.identifier;
  }
  return satisfies(facts, requirement) ? status::ok : status::requirement_not_met;
}

std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable) {
  if (!executable.is_absolute() || !executable.has_filename()) return std::nullopt;
  const std::filesystem::path macos = executable.parent_path();
  const std::filesystem::path contents = macos.parent_path();
  const std::filesystem::path bundle = contents.parent_path();
  if (macos.filename() != "MacOS" || contents.filename() != "Contents" || bundle.extension() != ".app") {
    return std::nullopt;
  }
  return bundle;
}

}  // namespace code_signing
