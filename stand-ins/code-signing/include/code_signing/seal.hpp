#pragma once
// The seal of a bundle: what the bundle is (its identifier), who signed it
// (a team certificate issued by the anchor), which of its executables are
// clients of the helper (each with its own identifier), and a manifest of
// every folder and file in it. The team key signs all of that.
//
// The seal is a text file at Contents/Seal, one record a line:
//   tarnwick-seal 1
//   identifier <bundle identifier>
//   team <team identifier>
//   team-key <public key, hex>
//   team-certificate <anchor's signature over the team and its key, hex>
//   client <identifier> <relative path>                 (any number)
//   folder <mode, 4 octal digits> <relative path>        (sorted by path,
//   file <mode> <size> <SHA-256, hex> <relative path>     with the files)
//   signature <team key's signature over everything above, hex>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "code_signing/keys.hpp"

namespace code_signing {

inline constexpr std::string_view seal_path = "Contents/Seal";
inline constexpr std::string_view info_plist_path = "Contents/Info.plist";

struct TeamCertificate {
  std::string team;
  PublicKey key{};
  Signature signature{};
};

enum class EntryKind { folder, file };

struct Entry {
  std::string path;  // relative to the bundle, '/' between components
  EntryKind kind = EntryKind::file;
  std::uint32_t mode = 0;  // permission bits, set-id and sticky bits included
  std::uint64_t size = 0;  // files only
  Digest digest{};         // files only
  bool operator==(const Entry&) const = default;
};

struct Client {
  std::string identifier;
  std::string path;
};

struct Seal {
  std::string identifier;
  TeamCertificate certificate;
  std::vector<Client> clients;
  std::vector<Entry> entries;  // sorted by path, no duplicates
  Signature signature{};
};

// Identifiers of bundles, clients and teams: 1 to 255 of A-Z a-z 0-9 . - _
bool is_identifier(std::string_view text);
// A relative path as the manifest holds it: components separated by one '/',
// none empty, "." or "..", no control characters, at most 1024 octets.
bool is_relative_path(std::string_view text);

// The anchor certifies that a key belongs to a team.
std::string certificate_message(std::string_view team, const PublicKey& key);
std::optional<TeamCertificate> certify(const PrivateKey& anchor, std::string team, const PublicKey& key);
bool is_certified_by(const TeamCertificate& certificate, const PublicKey& anchor);
// The certificate file the signing tool writes: the team, key and signature
// lines of the seal.
std::string certificate_text(const TeamCertificate& certificate);
std::optional<TeamCertificate> read_certificate(std::string_view text);

// Everything the signature covers, and the whole seal file.
std::string signed_part(const Seal& seal);
std::string seal_text(const Seal& seal);
// The message the team key signs for a seal whose signed part is given.
std::string seal_message(std::string_view signed_part);

// Reads a seal strictly; any deviation from the layout above is refused with
// a short reason. The signature is not checked here.
std::expected<Seal, std::string> read_seal(std::string_view text);

// True when the team key in the seal made its signature.
bool signature_holds(const Seal& seal);

}  // namespace code_signing
