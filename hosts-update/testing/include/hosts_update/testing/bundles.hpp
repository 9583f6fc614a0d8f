/*
 * Gives install tests a whole bundle to work on. make_bundle writes the tree, Signer::seal signs
 * it where it lies, and zip_folder packs it the way a download would arrive. Snapshots taken
 * before and after a step then show whether anything changed. Keys, certificates or seals that
 * cannot be made throw, so a test stops there.
 */
#pragma once
// Application bundles for install tests: made on disk, sealed with keys made
// on the spot, zipped, and compared byte for byte.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "code_signing/check.hpp"
#include "code_signing/keys.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_update/testing/zip_builder.hpp"

namespace hosts_update_testing {

namespace fs = std::filesystem;

// The version goes into the XML as it stands, without escaping.
inline std::string property_list(std::string_view version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
         "<key>CFBundleIdentifier</key><string>com.example.Tarnwick</string>\n"
         "<key>CFBundleShortVersionString</key><string>" +
         std::string(version) + "</string>\n</dict></plist>\n";
}

// Contents/Info.plist, Contents/MacOS/Tarnwick (mode 0755) and a resource.
inline void make_bundle(const fs::path& bundle, std::string_view version, std::string_view program) {
  // Missing parents are made too, the bundle included. A bundle already there is written over, not
  // emptied first.
  fs::create_directories(bundle / "Contents/MacOS");
  fs::create_directories(bundle / "Contents/Resources");
  hosts_testing::write_file(bundle / "Contents/Info.plist", property_list(version));
  hosts_testing::write_file(bundle / "Contents/MacOS/Tarnwick", std::string(program));
  fs::permissions(bundle / "Contents/MacOS/Tarnwick", fs::perms(0755));
  // The version appears here as well, so bundles of two versions differ in a resource and not just
  // in the property list.
  hosts_testing::write_file(bundle / "Contents/Resources/words.txt",
                            "version " + std::string(version) + "\n");
}

// An anchor and a team it certified, as the signing tool would keep them.
struct Signer {
  code_signing::PrivateKey anchor;
  code_signing::PrivateKey team;
  code_signing::TeamCertificate certificate;

  // Makes two fresh key pairs and lets the anchor certify the team's public key under the given
  // name. Pass another name for a signer from a different team.
  static Signer make(std::string team_name = std::string(hosts_identity_macos::identity::team_identifier)) {
    Signer signer;
    auto anchor = code_signing::generate_private_key();
    auto team = code_signing::generate_private_key();
    if (!anchor || !team) throw std::runtime_error("keys");
    signer.anchor = *anchor;
    signer.team = *team;
    auto certificate =
        code_signing::certify(*anchor, std::move(team_name), code_signing::public_key_of(*team));
    if (!certificate) throw std::runtime_error("certificate");
    signer.certificate = *certificate;
    return signer;
  }

  code_signing::PublicKey anchor_key() const { return code_signing::public_key_of(anchor); }

  // One identifier names both the bundle and its single listed program, so passing another changes
  // both. The program's path must match what make_bundle writes.
  void seal(const fs::path& bundle, std::string identifier = std::string(
                                        hosts_identity_macos::identity::application_identifier)) const {
    code_signing::SealRequest request{
        identifier, {{identifier, "Contents/MacOS/Tarnwick"}}, team, certificate};
    auto sealed = code_signing::seal_bundle(bundle, request);
    if (!sealed) throw std::runtime_error("seal: " + sealed.error());
  }
};

// Every folder and file below `folder`, each with its mode and, for files,
// its bytes: equal snapshots mean byte-for-byte equal trees.
using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(const fs::path& folder) {
  Snapshot seen;
  // A missing folder gives an empty snapshot, equal to that of an empty folder; the iterator below
  // would throw on it.
  if (!fs::exists(fs::symlink_status(folder))) return seen;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    // The mode is the full number in decimal, file type included: a regular file with 0644 starts
    // with "33188 ".
    std::string what = std::to_string(info.st_mode) + " ";
    if (S_ISREG(info.st_mode)) what += hosts_testing::read_file(entry.path());
    // Keys are relative to the folder, so trees in different places can compare equal.
    seen[fs::relative(entry.path(), folder).string()] = what;
  }
  return seen;
}

// A zip of the folder under its own name, with each entry's Unix mode.
inline void zip_folder(const fs::path& folder, const fs::path& archive) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
  // The iterator promises no order. Sorting makes the archive repeatable and puts each folder
  // before its contents.
  std::sort(paths.begin(), paths.end());
  // The iterator does not visit the folder itself, so its entry is added by hand. The path must
  // not end in a slash, or its filename would be empty.
  std::vector<ZipEntry> entries = {unix_folder(folder.filename().string() + "/")};
  for (const auto& path : paths) {
    std::string name = (folder.filename() / fs::relative(path, folder)).string();
    struct stat info {};
    ::lstat(path.c_str(), &info);
    if (S_ISDIR(info.st_mode)) {
      // The closing slash is what marks an entry as a folder when it is unpacked.
      entries.push_back(unix_folder(name + "/", info.st_mode));
    } else {
      entries.push_back(unix_file(name, hosts_testing::read_file(path), info.st_mode));
    }
  }
  make_zip(archive, entries);
}

}  // namespace hosts_update_testing
