/*
 * Looks up OpenSSL functions by name in the shared library and hands them out as one table of
 * function pointers. The first call of crypto() runs load(), which either returns a table or stops
 * the program, so callers check what the functions return but not the table itself.
 */
#include "crypto.hpp"

#include <fmt/format.h>

#include "hosts_base/library.hpp"
#include "hosts_base/stop.hpp"

namespace code_signing {
namespace {

using hosts_base::library::Slot;

// The name carries the interface version the headers describe, as a link
// against the library would have recorded it.
constexpr const char* crypto_library = "libcrypto.so.3";

Crypto load() {
  // Each slot pairs a member with the symbol looked up for it. The member's type comes from the
  // OpenSSL header while the symbol is plain text, so the compiler cannot notice a mismatched
  // pair: a new function needs both spelled correctly here.
  auto table = hosts_base::library::fill<Crypto>(
      crypto_library, Slot{&Crypto::md_ctx_new, "EVP_MD_CTX_new"}, Slot{&Crypto::md_ctx_free, "EVP_MD_CTX_free"},
      Slot{&Crypto::sha256, "EVP_sha256"}, Slot{&Crypto::digest, "EVP_Digest"},
      Slot{&Crypto::digest_init, "EVP_DigestInit_ex"}, Slot{&Crypto::digest_update, "EVP_DigestUpdate"},
      Slot{&Crypto::digest_final, "EVP_DigestFinal_ex"}, Slot{&Crypto::digest_sign_init, "EVP_DigestSignInit"},
      Slot{&Crypto::digest_sign, "EVP_DigestSign"}, Slot{&Crypto::digest_verify_init, "EVP_DigestVerifyInit"},
      Slot{&Crypto::digest_verify, "EVP_DigestVerify"},
      Slot{&Crypto::pkey_new_raw_private_key, "EVP_PKEY_new_raw_private_key"},
      Slot{&Crypto::pkey_new_raw_public_key, "EVP_PKEY_new_raw_public_key"},
      Slot{&Crypto::pkey_get_raw_private_key, "EVP_PKEY_get_raw_private_key"},
      Slot{&Crypto::pkey_get_raw_public_key, "EVP_PKEY_get_raw_public_key"},
      Slot{&Crypto::pkey_get_id, "EVP_PKEY_get_id"}, Slot{&Crypto::pkey_free, "EVP_PKEY_free"},
      Slot{&Crypto::pem_read_private_key, "PEM_read_PrivateKey"},
      Slot{&Crypto::pem_write_private_key, "PEM_write_PrivateKey"},
      Slot{&Crypto::pem_read_public_key, "PEM_read_PUBKEY"}, Slot{&Crypto::pem_write_public_key, "PEM_write_PUBKEY"},
      Slot{&Crypto::rand_priv_bytes, "RAND_priv_bytes"});
  if (!table) hosts_base::stop(fmt::format("cannot load {}: {}", crypto_library, table.error()));
  return *table;
}

}  // namespace

const Crypto& crypto() {
  // A function-local static is initialised once even when several threads arrive together; the
  // later ones wait for load() to finish.
  static const Crypto table = load();
  return table;
}

}  // namespace code_signing
