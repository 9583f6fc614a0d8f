/*
 * Creates, stores, loads and uses Ed25519 keys, and supplies the SHA-256 and hexadecimal helpers
 * that go with them. Keys travel as raw octets; each operation builds a short-lived OpenSSL key
 * object from them, and owning pointers release it on every return path. Verification first
 * consults a small table shared by the whole process, guarded by a mutex, and turns to OpenSSL
 * only when the exact key, message and signature are not found there.
 */
#include "code_signing/keys.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "crypto.hpp"

namespace code_signing {
namespace {

// The deleters go through the function table too, so that releasing an object needs no link
// against the library. A unique_ptr skips its deleter when it holds null, so failed constructions
// need no special care.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { crypto().pkey_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { crypto().md_ctx_free(ctx); }
};
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using File = std::unique_ptr<std::FILE, FileClose>;

Pkey private_pkey(const PrivateKey& key) {
  return Pkey(crypto().pkey_new_raw_private_key(EVP_PKEY_ED25519, nullptr, key.seed.data(), key.seed.size()));
}

Pkey public_pkey(const PublicKey& key) {
  return Pkey(crypto().pkey_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
}

// Verifying is a pure function of the key, the message and the signature,
// and every check of a caller verifies the same seal and certificate again:
// the last few that held are remembered octet for octet, so that the very
// same octets are not verified twice. Only small messages are remembered, so
// a caller's own large seal takes no memory here.
class Held {
 public:
  // All three parts must match in full. Comparing the message itself rather than a digest of it
  // means that a hit stands for exactly the octets verified before.
  bool knows(const PublicKey& key, std::string_view message, const Signature& signature) {
    const std::lock_guard guard(lock_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
      return entry.key == key && entry.signature == signature && entry.message == message;
    });
  }

  // Call this only after a successful verification: whatever is stored here makes verify() answer
  // true without asking OpenSSL.
  void remember(const PublicKey& key, std::string_view message, const Signature& signature) {
    if (message.size() > largest_message) return;
    const std::lock_guard guard(lock_);
    Entry entry{key, signature, std::string(message)};
    // While the table fills, next_ advances along with its size and is back at 0 after the eighth
    // entry. The ninth then replaces entry 0, the tenth entry 1, so the oldest always goes first;
    // a hit does not renew an entry.
    if (entries_.size() < most_entries) {
      entries_.push_back(std::move(entry));
    } else {
      entries_[next_] = std::move(entry);
    }
    next_ = (next_ + 1) % most_entries;
  }

 private:
  static constexpr std::size_t most_entries = 8;
  static constexpr std::size_t largest_message = 64u << 10;
  struct Entry {
    PublicKey key;
    Signature signature;
    std::string message;
  };
  std::mutex lock_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

Held& held() {
  static Held table;
  return table;
}

// Any failure, whether a key that OpenSSL refuses, a failed allocation or a wrong signature, gives
// the same answer: false.
bool verify_now(const PublicKey& key, std::string_view message, const Signature& signature) {
  Pkey pkey = public_pkey(key);
  MdCtx ctx(crypto().md_ctx_new());
  if (!pkey || !ctx) return false;
  // The digest argument stays null because Ed25519 does its own hashing and OpenSSL accepts no
  // separate digest for it. For the same reason the message is passed whole in one call, not in
  // pieces.
  if (crypto().digest_verify_init(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return crypto().digest_verify(ctx.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// Upper-case digits are refused, so each octet has a single accepted spelling, the one hex()
// writes.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<PrivateKey> generate_private_key() {
  PrivateKey key;
  // Ed25519 accepts any octets of the right length as a seed, so the random output is used as it
  // comes, with no test or retry.
  if (crypto().rand_priv_bytes(key.seed.data(), static_cast<int>(key.seed.size())) != 1) return std::nullopt;
  return key;
}

PublicKey public_key_of(const PrivateKey& key) {
  PublicKey out{};
  Pkey pkey = private_pkey(key);
  // The length goes in as the room available and comes back as the octets written, hence the
  // comparison afterwards. The other raw key calls and sign() follow the same pattern.
  std::size_t length = out.size();
  if (!pkey || crypto().pkey_get_raw_public_key(pkey.get(), out.data(), &length) != 1 || length != out.size()) {
    out.fill(0);
  }
  return out;
}

std::optional<Signature> sign(const PrivateKey& key, std::string_view message) {
  Pkey pkey = private_pkey(key);
  MdCtx ctx(crypto().md_ctx_new());
  if (!pkey || !ctx) return std::nullopt;
  if (crypto().digest_sign_init(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return std::nullopt;
  Signature out{};
  std::size_t length = out.size();
  if (crypto().digest_sign(ctx.get(), out.data(), &length, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1 ||
      length != out.size()) {
    return std::nullopt;
  }
  return out;
}

// The lock is not held while OpenSSL works, so threads can verify side by side; two that miss on
// the same octets both verify them. Only successes are remembered, so a failing signature is
// verified anew each time.
bool verify(const PublicKey& key, std::string_view message, const Signature& signature) {
  if (held().knows(key, message, signature)) return true;
  if (!verify_now(key, message, signature)) return false;
  held().remember(key, message, signature);
  return true;
}

Digest sha256(std::string_view bytes) {
  Digest out{};
  unsigned int length = 0;
  if (crypto().digest(bytes.data(), bytes.size(), out.data(), &length, crypto().sha256(), nullptr) != 1 ||
      length != out.size()) {
    // A digest that cannot be computed must never match a sealed one.
    out.fill(0xff);
  }
  return out;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xf]);
  }
  return out;
}

// Fills the whole span or returns false; on a bad digit the octets before it have already been
// overwritten, so the output counts only after true. The text "1f" gives high 1 and low 15, and 1
// << 4 | 15 is 31.
bool from_hex(std::string_view text, std::span<std::uint8_t> out) {
  if (text.size() != out.size() * 2) return false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

std::expected<void, std::string> write_private_key(const std::filesystem::path& path, const PrivateKey& key) {
  // O_EXCL refuses a path that already exists, so no key is overwritten, and mode 0600 applies
  // from creation, leaving no moment when other users could open the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected("cannot create " + path.string());
  File file(::fdopen(fd, "w"));
  // The stream owns the descriptor only once fdopen has succeeded; until then it must be closed by
  // hand.
  if (!file) {
    ::close(fd);
    return std::unexpected("cannot open " + path.string());
  }
  Pkey pkey = private_pkey(key);
  // With no cipher and no pass phrase the key is written unencrypted, so the file's mode is what
  // keeps it private.
  if (!pkey || crypto().pem_write_private_key(file.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return std::unexpected("cannot write " + path.string());
  }
  // FileClose discards the result of fclose, so buffered output has to be flushed here for a full
  // disk to be reported.
  if (std::fflush(file.get()) != 0) return std::unexpected("cannot write " + path.string());
  return {};
}

std::expected<PrivateKey, std::string> read_private_key(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "re"));
  if (!file) return std::unexpected("cannot open " + path.string());
  Pkey pkey(crypto().pem_read_private_key(file.get(), nullptr, nullptr, nullptr));
  // PEM can carry keys of other kinds, so the type is checked before the raw octets are taken out.
  if (!pkey || crypto().pkey_get_id(pkey.get()) != EVP_PKEY_ED25519) {
    return std::unexpected(path.string() + " holds no Ed25519 private key");
  }
  PrivateKey key;
  std::size_t length = key.seed.size();
  if (crypto().pkey_get_raw_private_key(pkey.get(), key.seed.data(), &length) != 1 || length != key.seed.size()) {
    return std::unexpected(path.string() + " holds no Ed25519 private key");
  }
  return key;
}

std::expected<void, std::string> write_public_key(const std::filesystem::path& path, const PublicKey& key) {
  // The "x" makes creation fail when the file exists, and "e" closes it on exec. No narrow mode is
  // set, since a public key is no secret.
  File file(std::fopen(path.c_str(), "wxe"));
  if (!file) return std::unexpected("cannot create " + path.string());
  Pkey pkey = public_pkey(key);
  if (!pkey || crypto().pem_write_public_key(file.get(), pkey.get()) != 1 || std::fflush(file.get()) != 0) {
    return std::unexpected("cannot write " + path.string());
  }
  return {};
}

std::expected<PublicKey, std::string> read_public_key(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "re"));
  if (!file) return std::unexpected("cannot open " + path.string());
  Pkey pkey(crypto().pem_read_public_key(file.get(), nullptr, nullptr, nullptr));
  if (!pkey || crypto().pkey_get_id(pkey.get()) != EVP_PKEY_ED25519) {
    return std::unexpected(path.string() + " holds no Ed25519 public key");
  }
  PublicKey key{};
  std::size_t length = key.size();
  if (crypto().pkey_get_raw_public_key(pkey.get(), key.data(), &length) != 1 || length != key.size()) {
    return std::unexpected(path.string() + " holds no Ed25519 public key");
  }
  return key;
}

}  // namespace code_signing
