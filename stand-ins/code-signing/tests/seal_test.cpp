/*
 * Tests the text form of a seal and of the certificate inside it, without any bundle on disk. A
 * sample seal is built and signed in memory, written as text, altered by replacing a piece, and
 * read back. Three questions are kept apart: whether the text can be read, whether the signature
 * covers what was read, and whether the anchor certified the key. A change can therefore pass the
 * first and still have to fail the second.
 */
#include "code_signing/seal.hpp"

#include <gtest/gtest.h>

#include "code_signing/signing_fixture.hpp"

namespace {

using namespace code_signing;
using signing_fixture::Signer;

// Builds a small signed seal. The signature has to be set last, because it covers text made from
// the other fields; a field changed afterwards makes signature_holds fail.
Seal sample(const Signer& signer) {
  Seal seal;
  seal.identifier = "com.example.Tarnwick";
  seal.certificate = signer.certificate;
  // The path contains a space on purpose, since spaces also separate the fields of a line. It has
  // to match a file entry below, or the seal could not be read back.
  seal.clients = {{"com.example.Tarnwick.cli", "Contents/MacOS/tarnwick cli"}};
  // Sizes and digests need not agree with each other here: 12 octets stand beside the digest of a
  // four-letter text, as no test in this group compares them with real files.
  seal.entries = {
      {"Contents", EntryKind::folder, 0755, 0, {}},
      {"Contents/Info.plist", EntryKind::file, 0644, 12, sha256("info")},
      {"Contents/MacOS", EntryKind::folder, 0755, 0, {}},
      {"Contents/MacOS/tarnwick cli", EntryKind::file, 04755, 0, sha256("")},
  };
  seal.signature = sign(signer.team_key, seal_message(signed_part(seal))).value();
  return seal;
}

// Changes only the first occurrence. It throws when the piece is absent, as otherwise a case could
// go on with unaltered text and test nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

TEST(ReadSeal, ReadsBackWhatWasWrittenAndItsSignatureHolds) {
  const Signer signer = Signer::make();
  const Seal seal = sample(signer);
  const std::string text = seal_text(seal);
  const auto read = read_seal(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->identifier, seal.identifier);
  EXPECT_EQ(read->certificate.team, "K9QW2RTB4M");
  EXPECT_EQ(read->entries, seal.entries);
  ASSERT_EQ(read->clients.size(), 1u);
  EXPECT_EQ(read->clients[0].path, "Contents/MacOS/tarnwick cli");
  EXPECT_TRUE(signature_holds(*read));
  // A holding signature says only that the certificate's key made it. Whether that key counts is a
  // separate question, answered by the anchor.
  EXPECT_TRUE(is_certified_by(read->certificate, signer.anchor_public));
  EXPECT_FALSE(is_certified_by(read->certificate, Signer::make().anchor_public));
}

TEST(ReadSeal, ASealChangedAnywhereNoLongerHolds) {
  const Signer signer = Signer::make();
  const std::string text = seal_text(sample(signer));
  // Each change still reads, but the signature no longer covers it.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"identifier com.example.Tarnwick\n", "identifier com.example.Tarnwicj\n"},
           {"file 0644 12", "file 0644 13"},
           {"file 0644", "file 0664"},
           {"client com.example.Tarnwick.cli", "client com.example.Tarnwick"},
       }) {
    const auto read = read_seal(replaced(text, from, to));
    // Reading has to succeed, or the test would only show a layout error and say nothing about the
    // signature.
    ASSERT_TRUE(read) << to << ": " << read.error();
    EXPECT_FALSE(signature_holds(*read)) << to;
  }
  // A seal re-signed by a key of its own keeps the certificate's key, which
  // did not make the new signature.
  Seal forged = sample(signer);
  // The new signature is genuine and covers the right text, but it was made by a key other than
  // the one in the certificate.
  forged.signature = sign(Signer::make().team_key, seal_message(signed_part(forged))).value();
  EXPECT_FALSE(signature_holds(*read_seal(seal_text(forged))));
}

// Every fact has exactly one accepted spelling, so variants are refused even where their meaning
// would be clear, such as 755 for 0755 or 012 for 12. Paths must be relative and plain, entries
// unique, and the seal may not list itself. A client must point to a listed file, and no two
// clients may share one.
TEST(ReadSeal, RefusesEveryDeviationFromTheLayout) {
  const std::string text = seal_text(sample(Signer::make()));
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"tarnwick-seal 1\n", "tarnwick-seal 2\n"},
      {"identifier com.example.Tarnwick\n", "identifier com.example/Tarnwick\n"},
      {"identifier com.example.Tarnwick\n", "identifier  com.example.Tarnwick\n"},
      {"identifier com.example.Tarnwick\n", ""},
      {"team K9QW2RTB4M\n", "team \n"},
      {"team-key ", "team-key 0"},
      {"folder 0755 Contents\n", "folder 755 Contents\n"},
      {"folder 0755 Contents\n", "folder 0855 Contents\n"},
      {"folder 0755 Contents\n", "folder 0755 /Contents\n"},
      {"folder 0755 Contents\n", "folder 0755 Contents/\n"},
      {"folder 0755 Contents\n", "folder 0755 ./Contents\n"},
      {"folder 0755 Contents\n", "folder 0755 Contents/../Contents\n"},
      {"folder 0755 Contents\n", "folder 0755 Con\ttents\n"},
      {"folder 0755 Contents\n", "link 0755 Contents\n"},
      {"folder 0755 Contents\n", "folder 0755 Contents\nfolder 0755 Contents\n"},  // twice
      {"file 0644 12 ", "file 0644 012 "},
      {"file 0644 12 ", "file 0644 -12 "},
      {"file 0644 12 ", "file 0644 99999999999999999999 "},
      {"file 0644 12 ", "file 0644 12  "},
      {"Contents/Info.plist\n", "Contents/Seal\n"},
      {"client com.example.Tarnwick.cli Contents/MacOS/tarnwick cli\n",
       "client com.example.Tarnwick.cli Contents/MacOS/nothing\n"},
      {"client com.example.Tarnwick.cli Contents/MacOS/tarnwick cli\n",
       "client com.example.Tarnwick.cli Contents/MacOS\n"},
      {"client com.example.Tarnwick.cli Contents/MacOS/tarnwick cli\n",
       "client com.example.Tarnwick.cli Contents/MacOS/tarnwick cli\n"
       "client com.example.Tarnwick.other Contents/MacOS/tarnwick cli\n"},
      {"signature ", "signature  "},
      {"signature ", "signatures "},
  };
  for (const auto& [from, to] : changes) {
    // Only the reading is tested, as none of these texts may get as far as a signature check.
    EXPECT_FALSE(read_seal(replaced(text, from, to))) << "instead of " << from << ": " << to;
  }
  EXPECT_FALSE(read_seal(""));
  // Removes just the final line end; the next check adds one too many.
  EXPECT_FALSE(read_seal(text.substr(0, text.size() - 1)));  // no last line end
  EXPECT_FALSE(read_seal(text + "\n"));
  EXPECT_FALSE(read_seal(text + "file 0644 0 " + std::string(64, '0') + " z\n"));  // after the signature
  EXPECT_FALSE(read_seal(replaced(text, "\n", "\r\n")));
  // Upper-case hex spells the same octets differently: only one spelling.
  std::string upper = text;
  // Ten is the length of \"signature \" with its space, so the loop starts at the first hex digit.
  // Searching from the end finds the last such line.
  const std::size_t signature_at = upper.rfind("signature ") + 10;
  for (std::size_t i = signature_at; i < upper.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(upper[i]));
  EXPECT_FALSE(read_seal(upper));
}

TEST(Certificate, ReadsBackAndNamesItsTeam) {
  const Signer signer = Signer::make();
  const auto read = read_certificate(certificate_text(signer.certificate));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->team, "K9QW2RTB4M");
  EXPECT_TRUE(is_certified_by(*read, signer.anchor_public));
  // Only the team name changes, by its last letter, while key and signature stay. The certificate
  // must no longer count as issued by the anchor, so the name is covered by the signature.
  TeamCertificate renamed = *read;
  renamed.team = "K9QW2RTB4N";
  EXPECT_FALSE(is_certified_by(renamed, signer.anchor_public));
  EXPECT_FALSE(read_certificate("team K9QW2RTB4M\n"));
  // A name with spaces is turned away when the certificate is made, not only when it is read.
  EXPECT_FALSE(certify(signer.anchor, "not a team", signer.certificate.key));
}

}  // namespace
