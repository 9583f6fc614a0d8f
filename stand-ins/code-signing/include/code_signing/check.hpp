#pragma once
// Sealing a bundle and checking code against a requirement: a bundle on disk
// (static code) or a running process (a guest, named by its audit token).
//
// Every check takes the anchor's public key as a parameter; the programs
// pass the one built into them.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "code_signing/audit_token.hpp"
#include "code_signing/fd.hpp"
#include "code_signing/kept.hpp"
#include "code_signing/keys.hpp"
#include "code_signing/requirement.hpp"
#include "code_signing/seal.hpp"

namespace code_signing {

struct SealRequest {
  std::string identifier;
  std::vector<Client> clients;
  PrivateKey team_key;
  TeamCertificate certificate;
};

// Writes Contents/Seal over what the bundle holds now. Refuses a bundle with
// a link or special file in it, or clients that are not files in it.
std::expected<void, std::string> seal_bundle(const std::filesystem::path& bundle, const SealRequest& request);

struct SealedBundle {
  Seal seal;
  bool anchored = false;
  std::optional<std::string> short_version;  // from the sealed Info.plist
};

// Opens the bundle folder itself (never through a link at its last step).
std::expected<UniqueFd, std::int32_t> open_bundle(const std::filesystem::path& bundle);

// A file named by where it lives.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// A file whose digest a check already has, named by where it lives.
struct KnownFile {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  Digest digest{};
};

class Keeping;

// What a caller of `verify_bundle` asks on the way; each returns
// `status::ok` to go on, or the status to stop with.
struct Vetting {
  // Once the seal's signature and chain are read, before anything else.
  std::function<std::int32_t(const Seal& seal, bool anchored)> seal;
  // Once the listing matches and the property list is read, before any
  // other content is hashed. May add files it has hashed itself to `known`.
  std::function<std::int32_t(const SealedBundle& bundle, std::vector<KnownFile>& known)> contents;
  // Digests kept for the checked process by its last check, and what this
  // one leaves for its next (see kept.hpp); none: every file is hashed.
  Keeping* keeping = nullptr;
  // The file `contents` hashes itself, when it is known beforehand: the
  // other files are hashed meanwhile, not this one.
  std::optional<FileIdentity> hashed_by_contents{};
};

// Reads the seal and checks its signature, then checks that the bundle holds
// exactly what the manifest lists: first the same folders and files with the
// same modes and sizes, and no link or special file anywhere, then each
// file's digest. Cheap steps come first and the first mismatch in that order
// is the answer; no file is hashed twice.
std::expected<SealedBundle, std::int32_t> verify_bundle(int bundle_fd, const PublicKey& anchor,
                                                        const Vetting& vetting = {});

// A verified bundle as code: its identity is the bundle identifier when one
// of its sealed clients carries it (its main program), otherwise none.
std::int32_t check_static_code(int bundle_fd, const Requirement& requirement, const PublicKey& anchor);

// The Contents/MacOS rule: the bundle that holds an executable at
// <bundle>.app/Contents/MacOS/<name>.
std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable);

// A running process, pinned: its executable as the kernel runs it, and the
// path the kernel reports for it. Made by guest_of alone, which has found the
// token's pidfd to be the process's.
struct Guest {
  AuditToken token;
  UniqueFd process;  // its /proc folder
  UniqueFd executable;
  std::string path;
};

// The process the token pins, as long as it still runs the program it ran
// when it was pinned.
std::expected<Guest, std::int32_t> guest_of(const AuditToken& token);

// Whether the pinned process lives in this process's own user and process
// namespaces: `status::ok`, `status::foreign_namespace`, or
// `status::no_such_process` once it is gone. Asked of the pidfd itself
// where the kernel answers that, else of the process's /proc folder while
// the pidfd vouches that it is still that process's. Whoever is root in a
// namespace of its own may write any process number of it into the
// credentials a message carries, so a process in one speaks for nobody.
std::int32_t check_namespaces(const AuditToken& token);

// The guest as the system would run it: in our own namespaces, no tracer attached, executable code
// mapped only from its own executable and from root's files that nobody else
// can write; its bundle verified as above, and the running executable one of
// the bundle's sealed clients, octet for octet, whose identity meets one of
// the requirements. Ends by making sure it is still the pinned program.
// With `kept`, the digests its last check that passed left there stand for
// the files unchanged since (see kept.hpp), and this check leaves its own.
std::int32_t check_guest(const Guest& guest, std::span<const Requirement> requirements,
                         const PublicKey& anchor, KeptDigests* kept = nullptr);
inline std::int32_t check_guest(const Guest& guest, const Requirement& requirement, const PublicKey& anchor) {
  return check_guest(guest, std::span(&requirement, 1), anchor);
}

}  // namespace code_signing
