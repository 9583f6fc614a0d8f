// Walking, sealing and verifying a bundle on disk. Every step goes through
// open folder descriptors and never follows a link, so a path swapped for a
// link while the walk runs is seen as the link it is.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "code_signing/version.hpp"
#include "digest_file.hpp"
#include "hosts_base/io.hpp"
#include "hosts_base/processor.hpp"
#include "keeping.hpp"

namespace code_signing {
namespace {

constexpr int deepest = 32;
constexpr std::size_t most_entries = 1u << 20;
constexpr std::uint64_t largest_seal = 64u << 20;
constexpr std::uint64_t largest_info_plist = 1u << 20;

// One entry of a bundle as the listing found it, before any content is read.
struct Listed {
  Entry entry;  // without its digest
  dev_t device = 0;
  ino_t inode = 0;
};

template <typename File>
bool is_listed_file(const Listed& listed, const File& file) {
  return file.device == listed.device && file.inode == listed.inode;
}

struct DirClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::expected<void, std::int32_t> list_folder(int folder, const std::string& prefix, int depth,
                                              std::vector<Listed>& listing) {
  if (depth > deepest) return std::unexpected(status::unreadable_file);
  const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return std::unexpected(status::unreadable_file);
  std::unique_ptr<DIR, DirClose> entries(::fdopendir(listing_fd));
  if (!entries) {
    ::close(listing_fd);
    return std::unexpected(status::unreadable_file);
  }
  while (true) {
    errno = 0;
    const dirent* item = ::readdir(entries.get());
    if (item == nullptr) {
      if (errno != 0) return std::unexpected(status::unreadable_file);
      return {};
    }
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = prefix.empty() ? name : prefix + "/" + name;
    if (!is_relative_path(path)) return std::unexpected(status::forbidden_file);
    if (listing.size() == most_entries) return std::unexpected(status::unreadable_file);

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
      listing.push_back(
          {Entry{path, EntryKind::folder, opened.st_mode & 07777u, 0, {}}, opened.st_dev, opened.st_ino});
      if (auto inner = list_folder(child.get(), path, depth + 1, listing); !inner) return inner;
    } else if (S_ISREG(seen.st_mode)) {
      if (path == seal_path) continue;
      listing.push_back(
          {Entry{path, EntryKind::file, seen.st_mode & 07777u, static_cast<std::uint64_t>(seen.st_size), {}},
           seen.st_dev, seen.st_ino});
    } else {
      // Links, devices, sockets and pipes have no place in a bundle.
      return std::unexpected(status::forbidden_file);
    }
  }
}

std::expected<std::vector<Listed>, std::int32_t> list_bundle(int bundle_fd) {
  std::vector<Listed> listing;
  if (auto done = list_folder(bundle_fd, "", 0, listing); !done) return std::unexpected(done.error());
  std::sort(listing.begin(), listing.end(),
            [](const Listed& a, const Listed& b) { return a.entry.path < b.entry.path; });
  return listing;
}

// Opens a listed file again, folder by folder and never through a link, and
// hashes it; it must still be the very file the listing found.
std::expected<DigestedFile, std::int32_t> digest_listed(int bundle_fd, const Listed& listed,
                                                        std::string* kept, std::uint64_t keep_at_most,
                                                        Keeping* keeping = nullptr) {
  const std::string& path = listed.entry.path;
  UniqueFd folder;
  int at = bundle_fd;
  std::size_t start = 0;
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    const std::string part = path.substr(start, slash - start);
    folder = UniqueFd(::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) return std::unexpected(status::contents_altered);
    at = folder.get();
    start = slash + 1;
  }
  const std::string name = path.substr(start);
  UniqueFd file(::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) return std::unexpected(status::contents_altered);
  auto digested =
      keeping ? keeping->digest(file.get(), kept, keep_at_most) : digest_file(file.get(), kept, keep_at_most);
  if (!digested) return std::unexpected(digested.error());
  if (digested->inode != listed.inode || digested->device != listed.device)
    return std::unexpected(status::contents_altered);
  return digested;
}

// Files of a first check hashed side by side, for hashing is most of what a
// check costs. Only the results are shared; which file a check stops at is
// decided in the listing's order, as before.
class HashedAhead {
 public:
  using Result = std::expected<DigestedFile, std::int32_t>;

  // Starts hashing the sealed files `verify_bundle` would hash itself, but
  // not `hashed_by_contents`, nor files whose digest may have been kept.
  HashedAhead(int bundle_fd, const std::vector<Listed>& listing, const std::vector<Entry>& sealed,
              const std::vector<KnownFile>& known, const Vetting& vetting)
      : bundle_fd_(bundle_fd), listing_(listing), keeping_(vetting.keeping), results_(listing.size()) {
    if (keeping_ != nullptr && !keeping_->offers_nothing()) return;
    std::uint64_t octets = 0;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      const Listed& listed = listing[i];
      const bool known_already = std::any_of(known.begin(), known.end(),
                                             [&](const KnownFile& file) { return is_listed_file(listed, file); });
      if (sealed[i].kind != EntryKind::file || known_already ||
          (vetting.hashed_by_contents && is_listed_file(listed, *vetting.hashed_by_contents))) {
        continue;
      }
      ahead_.push_back(i);
      octets += listed.entry.size;
    }
    // A thread is worth starting for a large file only.
    if (octets < worth_a_thread) {
      ahead_.clear();
      return;
    }
    const std::size_t threads = std::min(ahead_.size(), most_threads);
    try {
      for (std::size_t t = 0; t < threads; ++t) {
        workers_.emplace_back([this] { hash_some(); });
        // The checking thread hashes the running program meanwhile.
        hosts_base::keep_off_this_processor(workers_.back());
      }
    } catch (const std::system_error&) {
      // Fewer threads, or none: `take` hashes whatever is left.
    }
  }

  // The result for the listing's entry `i` once it is hashed, when it was
  // hashed ahead. Helps with what is left first.
  std::optional<Result> take(std::size_t i) {
    if (!joined_) {
      hash_some();
      workers_.clear();
      joined_ = true;
    }
    return std::move(results_[i]);
  }

 private:
  static constexpr std::uint64_t worth_a_thread = 256u << 10;
  static constexpr std::size_t most_threads = 3;

  void hash_some() {
    for (std::size_t at = next_++; at < ahead_.size(); at = next_++) {
      const std::size_t i = ahead_[at];
      results_[i] = digest_listed(bundle_fd_, listing_[i], nullptr, 0, keeping_);
    }
  }

  const int bundle_fd_;
  const std::vector<Listed>& listing_;
  Keeping* const keeping_;
  std::vector<std::size_t> ahead_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::optional<Result>> results_;  // each written by one thread, read after the join
  bool joined_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

// A file's mode is sealed as it is. A folder is made under the umask of
// whoever unpacks the bundle, so it may hold fewer bits than were sealed,
// never more: one that others may now write to is altered.
bool same_but_digest(const Entry& listed, const Entry& sealed) {
  const bool mode_holds = listed.kind == EntryKind::folder ? (listed.mode & ~sealed.mode) == 0
                                                           : listed.mode == sealed.mode;
  return listed.path == sealed.path && listed.kind == sealed.kind && mode_holds && listed.size == sealed.size;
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

CodeFacts facts_of_bundle(const Seal& seal, bool anchored, std::optional<std::string> short_version) {
  CodeFacts facts{std::nullopt, anchored, seal.certificate.team, std::move(short_version)};
  // A bundle is its main program: without a client under the bundle's own
  // identifier (a package holding only the tool, say) it has no identity.
  if (std::any_of(seal.clients.begin(), seal.clients.end(),
                  [&](const Client& c) { return c.identifier == seal.identifier; })) {
    facts.identifier = seal.identifier;
  }
  return facts;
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
  auto listing = list_bundle(bundle_fd->get());
  if (!listing) {
    return std::unexpected(listing.error() == status::forbidden_file
                               ? "the bundle holds a link or special file, or a name that cannot be sealed"
                               : "the bundle cannot be read whole");
  }
  std::vector<Entry> entries;
  for (const Listed& listed : *listing) {
    Entry entry = listed.entry;
    if (entry.kind == EntryKind::file) {
      auto digested = digest_listed(bundle_fd->get(), listed, nullptr, 0);
      if (!digested) return std::unexpected("the bundle cannot be read whole");
      entry.size = digested->size;
      entry.digest = digested->digest;
    }
    entries.push_back(std::move(entry));
  }
  Seal seal{request.identifier, request.certificate, request.clients, std::move(entries), {}};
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

std::expected<SealedBundle, std::int32_t> verify_bundle(int bundle_fd, const PublicKey& anchor,
                                                        const Vetting& vetting) {
  auto text = read_seal_file(bundle_fd);
  if (!text) return std::unexpected(text.error());
  auto seal = read_seal(*text);
  if (!seal) return std::unexpected(status::seal_unreadable);
  if (!signature_holds(*seal)) return std::unexpected(status::seal_signature_invalid);
  SealedBundle out;
  out.anchored = is_certified_by(seal->certificate, anchor);
  if (vetting.seal) {
    if (const auto said = vetting.seal(*seal, out.anchored); said != status::ok) return std::unexpected(said);
  }

  // Names, kinds, modes and sizes, before a single octet of content.
  auto listing = list_bundle(bundle_fd);
  if (!listing) return std::unexpected(listing.error());
  if (listing->size() != seal->entries.size()) return std::unexpected(status::contents_altered);
  for (std::size_t i = 0; i < listing->size(); ++i) {
    if (!same_but_digest((*listing)[i].entry, seal->entries[i]))
      return std::unexpected(status::contents_altered);
  }

  std::vector<KnownFile> known;
  for (std::size_t i = 0; i < listing->size(); ++i) {
    if ((*listing)[i].entry.path != info_plist_path || seal->entries[i].kind != EntryKind::file) continue;
    std::string kept;
    auto digested = digest_listed(bundle_fd, (*listing)[i], &kept, largest_info_plist);
    if (!digested) return std::unexpected(digested.error());
    if (digested->size != seal->entries[i].size || digested->digest != seal->entries[i].digest)
      return std::unexpected(status::contents_altered);
    known.push_back({digested->device, digested->inode, digested->size, digested->digest});
    if (digested->kept_whole) out.short_version = short_version_of(kept);
  }
  out.seal = std::move(*seal);
  HashedAhead ahead(bundle_fd, *listing, out.seal.entries, known, vetting);
  if (vetting.contents) {
    if (const auto said = vetting.contents(out, known); said != status::ok) return std::unexpected(said);
  }

  // Every other file, hashed once each, until the first that differs.
  for (std::size_t i = 0; i < listing->size(); ++i) {
    const Listed& listed = (*listing)[i];
    const Entry& sealed = out.seal.entries[i];
    if (sealed.kind != EntryKind::file) continue;
    auto hashed = ahead.take(i);
    const auto same =
        std::find_if(known.begin(), known.end(), [&](const KnownFile& file) { return is_listed_file(listed, file); });
    if (same != known.end()) {
      if (same->size != sealed.size || same->digest != sealed.digest)
        return std::unexpected(status::contents_altered);
      continue;
    }
    auto digested = hashed ? std::move(*hashed) : digest_listed(bundle_fd, listed, nullptr, 0, vetting.keeping);
    if (!digested) return std::unexpected(digested.error());
    if (digested->size != sealed.size || digested->digest != sealed.digest)
      return std::unexpected(status::contents_altered);
  }
  return out;
}

std::int32_t check_static_code(int bundle_fd, const Requirement& requirement, const PublicKey& anchor) {
  const Vetting vetting{.seal =
                            [&](const Seal& seal, bool anchored) {
                              return could_satisfy(facts_of_bundle(seal, anchored, std::nullopt), requirement)
                                         ? status::ok
                                         : status::requirement_not_met;
                            },
                        .contents = {}};
  auto bundle = verify_bundle(bundle_fd, anchor, vetting);
  if (!bundle) return bundle.error();
  const CodeFacts facts = facts_of_bundle(bundle->seal, bundle->anchored, bundle->short_version);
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
