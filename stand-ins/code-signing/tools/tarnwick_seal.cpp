// tarnwick-seal: makes signing keys, and seals and checks bundles.
//
//   tarnwick-seal make-anchor ANCHOR_KEY ANCHOR_PUB
//   tarnwick-seal make-team ANCHOR_KEY TEAM TEAM_KEY TEAM_CERT
//   tarnwick-seal make-development-keys FOLDER TEAM
//   tarnwick-seal anchor-bytes ANCHOR_PUB OUTPUT
//   tarnwick-seal seal BUNDLE IDENTIFIER TEAM_KEY TEAM_CERT [CLIENT_IDENTIFIER=RELATIVE_PATH]...
//   tarnwick-seal check BUNDLE ANCHOR_PUB [REQUIREMENT]
//
// Exit status: 0 done (check: valid, and the requirement met), 1 refused or
// failed, 2 a malformed command line.

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "code_signing/check.hpp"
#include "hosts_base/io.hpp"
#include "code_signing/status.hpp"

namespace fs = std::filesystem;
using namespace code_signing;

namespace {

constexpr int failed = 1;
// Handlers return this without printing anything; main sees it and prints the usage text.
constexpr int misused = 2;

int fail(const std::string& message) {
  fmt::print(stderr, "tarnwick-seal: {}\n", message);
  return failed;
}

// The reason for a failed read is dropped, so callers that report one name the path themselves.
std::optional<std::string> read_text(const fs::path& path) {
  auto text = hosts_base::read_file(path, hosts_base::Links::Follow);
  if (!text) return std::nullopt;
  return std::move(*text);
}

bool write_text(const fs::path& path, const std::string& text) {
  return hosts_base::write_in_place(path, text).has_value();
}

// Only the public half goes to the second file; the private half is what make_team later signs
// with.
int make_anchor(const fs::path& key_path, const fs::path& public_path) {
  const auto key = generate_private_key();
  if (!key) return fail("no randomness for a key");
  if (auto done = write_private_key(key_path, *key); !done) return fail(done.error());
  if (auto done = write_public_key(public_path, public_key_of(*key)); !done) return fail(done.error());
  return 0;
}

// The anchor's private key certifies the team name together with a fresh public key. Key and
// certificate are both made before either is written, so a refused team name leaves no files
// behind.
int make_team(const fs::path& anchor_path, const std::string& team, const fs::path& key_path,
              const fs::path& certificate_path) {
  const auto anchor = read_private_key(anchor_path);
  if (!anchor) return fail(anchor.error());
  const auto key = generate_private_key();
  if (!key) return fail("no randomness for a key");
  const auto certificate = certify(*anchor, team, public_key_of(*key));
  if (!certificate) return fail("not a valid team identifier: " + team);
  // The key goes first. If the certificate then cannot be written, a key stands alone, which
  // make_development_keys notices on its next run and replaces with a new pair.
  if (auto done = write_private_key(key_path, *key); !done) return fail(done.error());
  if (!write_text(certificate_path, certificate_text(*certificate))) {
    return fail("cannot write " + certificate_path.string());
  }
  return 0;
}

// Idempotent, so that a build can ask for the keys every time and keeps the
// ones it made first.
int make_development_keys(const fs::path& folder, const std::string& team) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("cannot make " + folder.string());
  // Creating directories leaves an existing folder's mode as it was, so it is narrowed to its
  // owner here on every run.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  const fs::path anchor_key = folder / "anchor.key", anchor_pub = folder / "anchor.pub";
  const fs::path team_key = folder / "team.key", team_cert = folder / "team.cert";
  // The anchor key decides whether the rest may stay. A team certificate made under an earlier
  // anchor would not match a new one, so all three other files go before a new anchor is made.
  // Removing a file that is not there is no error.
  if (!fs::exists(anchor_key)) {
    fs::remove(anchor_pub, error);
    fs::remove(team_key, error);
    fs::remove(team_cert, error);
    if (int status = make_anchor(anchor_key, anchor_pub); status != 0) return status;
  }
  // Key and certificate are of use only as a pair: when one is missing, both are made again under
  // the anchor already present. The team name matters only here, so a run that finds both files
  // keeps the team they were made for.
  if (!fs::exists(team_key) || !fs::exists(team_cert)) {
    fs::remove(team_key, error);
    fs::remove(team_cert, error);
    if (int status = make_team(anchor_key, team, team_key, team_cert); status != 0) return status;
  }
  return 0;
}

// The anchor's public key as C++ initialiser octets; the file is rewritten
// only when its content changes, so builds stay incremental.
int anchor_bytes(const fs::path& public_path, const fs::path& output) {
  const auto key = read_public_key(public_path);
  if (!key) return fail(key.error());
  std::string text = "// Made by tarnwick-seal from the build's anchor key.\n";
  // Eight octets to a line: an octet of 10 at index 7 becomes "0x0a," and a line break. The comma
  // after the last octet is allowed in an initialiser list.
  for (std::size_t i = 0; i < key->size(); ++i)
    text += fmt::format("0x{:02x},{}", (*key)[i], i % 8 == 7 ? "\n" : " ");
  // An output that cannot be read gives no value, which never equals the text, so a first run goes
  // on to write it.
  if (read_text(output) == text) return 0;
  return write_text(output, text) ? 0 : fail("cannot write " + output.string());
}

// Takes bundle, identifier, team key and certificate, then any number of clients. The bundle's
// path is used only by the last call, so a bad key, certificate or client argument is refused
// before the bundle is touched.
int seal(std::span<char*> args) {
  if (args.size() < 4) return misused;
  SealRequest request;
  request.identifier = args[1];
  const auto key = read_private_key(args[2]);
  if (!key) return fail(key.error());
  request.team_key = *key;
  const auto certificate_file = read_text(args[3]);
  if (!certificate_file) return fail(std::string("cannot read ") + args[3]);
  const auto certificate = read_certificate(*certificate_file);
  if (!certificate) return fail(std::string(args[3]) + " is not a team certificate");
  request.certificate = *certificate;
  for (std::size_t i = 4; i < args.size(); ++i) {
    const std::string client = args[i];
    // The split is at the first equals sign, so "a=b=c" gives the client "a" and the path "b=c"; a
    // path may hold the sign, an identifier may not.
    const std::size_t equals = client.find('=');
    if (equals == std::string::npos) return misused;
    request.clients.push_back(Client{client.substr(0, equals), client.substr(equals + 1)});
  }
  if (auto done = seal_bundle(args[0], request); !done) return fail(done.error());
  return 0;
}

// The bundle is opened once, and both the seal and the requirement are checked through that one
// descriptor, so a path that is pointed elsewhere in between cannot split the two answers.
int check(std::span<char*> args) {
  if (args.size() < 2 || args.size() > 3) return misused;
  const auto anchor = read_public_key(args[1]);
  if (!anchor) return fail(anchor.error());
  auto bundle_fd = open_bundle(args[0]);
  if (!bundle_fd) return fail(fmt::format("no bundle at {} ({})", args[0], bundle_fd.error()));
  // Success here does not yet mean that the anchor certified the team; that is told apart by
  // `anchored`, read below.
  auto bundle = verify_bundle(bundle_fd->get(), *anchor);
  if (!bundle) return fail(fmt::format("{} is not intact ({})", args[0], bundle.error()));
  fmt::print("{}: {} sealed by team {}{}, {} clients, version {}\n", args[0], bundle->seal.identifier,
             bundle->seal.certificate.team, bundle->anchored ? "" : " (not certified by this anchor)",
             bundle->seal.clients.size(), bundle->short_version.value_or("none"));
  if (args.size() == 3) {
    const auto requirement = read_requirement(args[2]);
    if (!requirement) return fail("the requirement does not read");
    const std::int32_t result = check_static_code(bundle_fd->get(), *requirement, *anchor);
    if (result != status::ok) return fail(fmt::format("the requirement is not met ({})", result));
    fmt::print("the requirement is met\n");
  }
  // An intact bundle whose team this anchor did not certify is still described above, but exits
  // with 1, even after a requirement that was met.
  return bundle->anchored ? 0 : failed;
}

// Commands with a fixed number of arguments have it checked here, so their functions can rely on
// it; seal and check take a varying number and count for themselves. A known command with the
// wrong count falls through to the same result as an unknown one.
int run(std::span<char*> args) {
  if (args.empty()) return misused;
  const std::string command = args[0];
  args = args.subspan(1);
  if (command == "make-anchor" && args.size() == 2) return make_anchor(args[0], args[1]);
  if (command == "make-team" && args.size() == 4) return make_team(args[0], args[1], args[2], args[3]);
  if (command == "make-development-keys" && args.size() == 2) return make_development_keys(args[0], args[1]);
  if (command == "anchor-bytes" && args.size() == 2) return anchor_bytes(args[0], args[1]);
  if (command == "seal") return seal(args);
  if (command == "check") return check(args);
  return misused;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program's own name: an argc of 3 gives a span of two. An argc of 0 gives an empty
  // span, where subtracting one would turn into a huge size.
  const int status = run(std::span<char*>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
  if (status == misused) {
    fmt::print(stderr,
               "usage: tarnwick-seal make-anchor ANCHOR_KEY ANCHOR_PUB\n"
               "       tarnwick-seal make-team ANCHOR_KEY TEAM TEAM_KEY TEAM_CERT\n"
               "       tarnwick-seal make-development-keys FOLDER TEAM\n"
               "       tarnwick-seal anchor-bytes ANCHOR_PUB OUTPUT\n"
               "       tarnwick-seal seal BUNDLE IDENTIFIER TEAM_KEY TEAM_CERT [CLIENT_IDENTIFIER=PATH]...\n"
               "       tarnwick-seal check BUNDLE ANCHOR_PUB [REQUIREMENT]\n");
  }
  return status;
}
