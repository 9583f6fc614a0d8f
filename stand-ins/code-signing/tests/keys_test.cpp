/*
 * Covers signing and verifying, key files on disk, hex text and the SHA-256 digest. Most tests
 * pair one accepted value with near misses that differ by a single octet, key or digit. Keys are
 * generated afresh in each test, so nothing depends on a stored key.
 */
#include "code_signing/keys.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "hosts_testing/testing.hpp"

namespace {

using namespace code_signing;

TEST(Keys, ASignatureHoldsOnlyForItsKeyAndMessage) {
  const PrivateKey key = generate_private_key().value();
  const PrivateKey other = generate_private_key().value();
  const Signature signature = sign(key, "the message").value();
  EXPECT_TRUE(verify(public_key_of(key), "the message", signature));
  EXPECT_FALSE(verify(public_key_of(key), "the messagf", signature));
  EXPECT_FALSE(verify(public_key_of(other), "the message", signature));
  Signature bent = signature;
  // Flips a single bit, the smallest change a signature can suffer.
  bent[10] ^= 1;
  EXPECT_FALSE(verify(public_key_of(key), "the message", bent));
}

TEST(Keys, ASignatureThatHeldOnceHoldsAgainOnlyForTheSameOctets) {
  // Verified signatures are remembered; what is remembered must still be
  // told apart from octets that differ anywhere, small messages and large.
  const PrivateKey key = generate_private_key().value();
  const PrivateKey other = generate_private_key().value();
  // 40 octets and 1 MiB, so both a short and a long message go through the same near misses.
  for (const std::size_t size : {std::size_t{40}, std::size_t{1} << 20}) {
    std::string message(size, 'm');
    const Signature signature = sign(key, message).value();
    // The second round repeats everything after the genuine signature has already been accepted. A
    // lookup that compared only part of the key, message or signature would let one of the bent
    // forms through here.
    for (int again = 0; again < 2; ++again) {
      EXPECT_TRUE(verify(public_key_of(key), message, signature)) << size;
      std::string last_bent = message;
      // Only the final octet differs, which a comparison of length or of a leading part would
      // miss.
      last_bent.back() = 'n';
      EXPECT_FALSE(verify(public_key_of(key), last_bent, signature)) << size;
      EXPECT_FALSE(verify(public_key_of(key), message.substr(0, size - 1), signature)) << size;
      EXPECT_FALSE(verify(public_key_of(other), message, signature)) << size;
      Signature bent = signature;
      bent[63] ^= 0x40;
      EXPECT_FALSE(verify(public_key_of(key), message, bent)) << size;
    }
  }
  // More than are remembered at once: each still holds, and only for itself.
  std::vector<std::pair<std::string, Signature>> many;
  // Twenty distinct messages under one key, checked in two rounds so that early ones are asked for
  // again after many others.
  for (int i = 0; i < 20; ++i) {
    const std::string message = "message " + std::to_string(i);
    many.emplace_back(message, sign(key, message).value());
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < many.size(); ++i) {
      EXPECT_TRUE(verify(public_key_of(key), many[i].first, many[i].second)) << i;
      // Each message is paired with its neighbour's genuine signature; the remainder wraps index
      // 19 round to 0. The signature is valid in itself, just not for this message.
      EXPECT_FALSE(verify(public_key_of(key), many[i].first, many[(i + 1) % many.size()].second)) << i;
    }
  }
}

// Checks the round trip, the 0600 mode of the private file, and that the two kinds of key file
// cannot be mistaken for each other.
TEST(Keys, KeyFilesRoundTripAndPrivateOnesStayPrivate) {
  hosts_testing::TempDir dir;
  const PrivateKey key = generate_private_key().value();
  ASSERT_TRUE(write_private_key(dir / "k.key", key));
  ASSERT_TRUE(write_public_key(dir / "k.pub", public_key_of(key)));
  EXPECT_EQ(read_private_key(dir / "k.key").value().seed, key.seed);
  EXPECT_EQ(read_public_key(dir / "k.pub").value(), public_key_of(key));

  struct stat info {};
  ASSERT_EQ(::stat((dir / "k.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A key file is never written over.
  EXPECT_FALSE(write_private_key(dir / "k.key", generate_private_key().value()));
  // The refused write must also have left the old key in place, not merely returned an error.
  EXPECT_EQ(read_private_key(dir / "k.key").value().seed, key.seed);

  // A public key is not a private one, and the reverse.
  EXPECT_FALSE(read_private_key(dir / "k.pub"));
  EXPECT_FALSE(read_public_key(dir / "k.key"));
  EXPECT_FALSE(read_public_key(dir / "missing.pub"));
}

// Three octets need exactly six digits: five and eight are refused, as are capitals and the letter
// g. Each value thus has one spelling only.
TEST(Hex, ReadsOnlyExactLowerCaseDigits) {
  const std::array<std::uint8_t, 3> bytes{0x00, 0xab, 0xff};
  EXPECT_EQ(hex(bytes), "00abff");
  EXPECT_EQ(from_hex<3>("00abff"), bytes);
  EXPECT_FALSE(from_hex<3>("00ABFF"));
  EXPECT_FALSE(from_hex<3>("00abf"));
  EXPECT_FALSE(from_hex<3>("00abfff0"));
  EXPECT_FALSE(from_hex<3>("00abfg"));
}

TEST(Sha256, MatchesTheKnownDigest) {
  // A published test value, which ties the function to the standard where a round trip could not.
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
