#pragma once
// Ed25519 keys, signatures and SHA-256 digests over OpenSSL's libcrypto,
// with the key files the signing tool reads and writes (PEM).

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace code_signing {

using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;
using Digest = std::array<std::uint8_t, 32>;

// The 32-octet seed of a private key. Kept only in memory and in key files
// with owner-only permissions.
struct PrivateKey {
  std::array<std::uint8_t, 32> seed{};
};

std::optional<PrivateKey> generate_private_key();
PublicKey public_key_of(const PrivateKey& key);

std::optional<Signature> sign(const PrivateKey& key, std::string_view message);
bool verify(const PublicKey& key, std::string_view message, const Signature& signature);

Digest sha256(std::string_view bytes);

// Lower-case hexadecimal, and its strict reverse (exactly 2 * N digits).
std::string hex(std::span<const std::uint8_t> bytes);
bool from_hex(std::string_view text, std::span<std::uint8_t> out);
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> from_hex(std::string_view text) {
  std::array<std::uint8_t, N> out{};
  if (!from_hex(text, out)) return std::nullopt;
  return out;
}

// PEM files: PKCS#8 for private keys (written with mode 0600, never over an
// existing file), SubjectPublicKeyInfo for public keys.
std::expected<void, std::string> write_private_key(const std::filesystem::path& path, const PrivateKey& key);
std::expected<PrivateKey, std::string> read_private_key(const std::filesystem::path& path);
std::expected<void, std::string> write_public_key(const std::filesystem::path& path, const PublicKey& key);
std::expected<PublicKey, std::string> read_public_key(const std::filesystem::path& path);

}  // namespace code_signing
