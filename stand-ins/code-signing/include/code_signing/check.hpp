#pragma once
// Sealing a bundle and checking code against a requirement: a bundle on disk
// (static code) or a running process (a guest, named by its audit token).
//
// Every check takes the anchor's public key as a parameter; the programs
// pass the one built into them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "code_signing/audit_token.hpp"
#include "code_signing/fd.hpp"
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

// Reads the seal, checks its signature, and checks that the bundle holds
// exactly what the manifest lists: the same folders and files with the same
// modes, sizes and digests, and no link or special file anywhere.
std::expected<SealedBundle, std::int32_t> verify_bundle(int bundle_fd, const PublicKey& anchor);

// A verified bundle as code: its identity is the bundle identifier when one
// of its sealed clients carries it (its main program), otherwise none.
std::int32_t check_static_code(int bundle_fd, const Requirement& requirement, const PublicKey& anchor);

// The Contents/MacOS rule: the bundle that holds an executable at
// <bundle>.app/Contents/MacOS/<name>.
std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable);

// A running process, pinned: its executable as the kernel runs it, and the
// path the kernel reports for it.
struct Guest {
  UniqueFd executable;
  std::string path;
};

std::expected<Guest, std::int32_t> guest_of(const AuditToken& token);

// The guest's bundle verified as above, and the running executable one of
// the bundle's sealed clients, octet for octet; its identity is that client's.
std::int32_t check_guest(const Guest& guest, const Requirement& requirement, const PublicKey& anchor);

}  // namespace code_signing
