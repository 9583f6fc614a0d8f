#pragma once
// The functions of the cryptography library that sealing and checking call,
// reached through a table filled the first time one is needed: most runs of
// the programs that link this code never hash or sign anything.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace code_signing {

struct Crypto {
  decltype(&EVP_MD_CTX_new) md_ctx_new;
  decltype(&EVP_MD_CTX_free) md_ctx_free;
  decltype(&EVP_sha256) sha256;
  decltype(&EVP_Digest) digest;
  decltype(&EVP_DigestInit_ex) digest_init;
  decltype(&EVP_DigestUpdate) digest_update;
  decltype(&EVP_DigestFinal_ex) digest_final;
  decltype(&EVP_DigestSignInit) digest_sign_init;
  decltype(&EVP_DigestSign) digest_sign;
  decltype(&EVP_DigestVerifyInit) digest_verify_init;
  decltype(&EVP_DigestVerify) digest_verify;
  decltype(&EVP_PKEY_new_raw_private_key) pkey_new_raw_private_key;
  decltype(&EVP_PKEY_new_raw_public_key) pkey_new_raw_public_key;
  decltype(&EVP_PKEY_get_raw_private_key) pkey_get_raw_private_key;
  decltype(&EVP_PKEY_get_raw_public_key) pkey_get_raw_public_key;
  decltype(&EVP_PKEY_get_id) pkey_get_id;
  decltype(&EVP_PKEY_free) pkey_free;
  decltype(&PEM_read_PrivateKey) pem_read_private_key;
  decltype(&PEM_write_PrivateKey) pem_write_private_key;
  decltype(&PEM_read_PUBKEY) pem_read_public_key;
  decltype(&PEM_write_PUBKEY) pem_write_public_key;
  decltype(&RAND_priv_bytes) rand_priv_bytes;
};

// The table. A program whose cryptography library cannot be opened stops
// with the loader's words, as it would have at start had it been linked.
const Crypto& crypto();

}  // namespace code_signing
