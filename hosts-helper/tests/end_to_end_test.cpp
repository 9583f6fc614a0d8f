// The built helper with its real paths, inside a private mount namespace in
// which /etc, /var and /run are the test's own folders, asked by a client
// sealed with the build's own team key.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include "code_signing/status.hpp"
#include "hosts_core/block.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "run_program.hpp"
#include "service_channel/socket.hpp"
#include "code_signing/signing_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;

// The client sealed into a bundle as the application, with the build's team
// key, so the helper's built-in anchor admits it.
fs::path seal_with_the_build_key(const fs::path& folder) {
  const signing_fixture::BundleSpec spec{
      "com.example.Tarnwick", "0.1.0", {{"Tarnwick", "com.example.Tarnwick"}}};
  const fs::path bundle = signing_fixture::lay_out(folder, "Tarnwick.app", spec, TEST_CLIENT_PROGRAM);
  auto key = code_signing::read_private_key(BUILD_TEAM_KEY);
  auto certificate = code_signing::read_certificate(read_file(BUILD_TEAM_CERTIFICATE));
  if (!key || !certificate) throw std::runtime_error("the build's signing material cannot be read");
  const code_signing::SealRequest request{
      "com.example.Tarnwick", {{"com.example.Tarnwick", "Contents/MacOS/Tarnwick"}}, *key, *certificate};
  if (auto sealed = code_signing::seal_bundle(bundle, request); !sealed)
    throw std::runtime_error(sealed.error());
  return bundle / "Contents/MacOS/Tarnwick";
}

bool under(const fs::path& path, const fs::path& place) {
  const auto relative = fs::weakly_canonical(path).lexically_relative(place);
  return !relative.empty() && *relative.begin() != "..";
}

TEST(HelperEndToEnd, TheBuiltHelperServesWithItsRealPathsInAPrivateMountNamespace) {
  hosts_testing::TempDir work;
  for (const char* place : {"/etc", "/var", "/run"}) {
    ASSERT_FALSE(under(work.path(), place)) << "the test's folder would be hidden by its own overlay";
  }
  // The machine as it is before anything starts.
  const std::string machine_hosts = read_file("/etc/hosts");
  ASSERT_FALSE(fs::exists("/var/db/tarnwick")) << "the machine already has a helper store";

  for (const char* folder : {"etc-upper", "etc-work", "var", "run"}) fs::create_directories(work / folder);
  for (const char* folder : {"etc-upper", "var", "run"})
    hosts_testing::write_file(work / folder / ".tarnwick-test-marker", "");
  const fs::path client = seal_with_the_build_key(work.path());
  const fs::path socket = service_channel::socket_path(hosts_identity_macos::identity::helper_label);

  // A process namespace of its own too, so the cache commands the helper runs
  // (a HUP to a daemon by name) can reach nothing of the machine's.
  std::vector<std::string> unshare{"--mount", "--propagation", "private", "--pid", "--fork", "--mount-proc"};
  if (::geteuid() != 0) unshare.insert(unshare.begin(), "--map-root-user");
  for (const std::string& word :
       {std::string("/bin/sh"), std::string(END_TO_END_SCRIPT), std::string(HELPER_PROGRAM), client.string(),
        std::string(TEST_CLIENT_PROGRAM), socket.string(), work.path().string()}) {
    unshare.push_back(word);
  }
  const auto ran = helper_testing::run("/usr/bin/unshare", unshare);
  ASSERT_EQ(ran.status, 0) << "the namespace run failed; the helper said: "
                           << (fs::exists(work / "helper.stderr") ? read_file(work / "helper.stderr") : "");

  EXPECT_EQ(read_file(work / "answers"), "Applied\nUnchanged\nempty\nApplied\nApplied\n");
  const hosts_core::block::BlockSet dev{.name = "dev", .lines = {{.text = "10.0.0.1 api.test", .on = true}}};
  EXPECT_EQ(read_file(work / "hosts-applied"),
            hosts_core::block::ManagedFile::read(std::string_view(machine_hosts))->render({dev}));
  EXPECT_EQ(read_file(work / "hosts-restored"), machine_hosts);

  const std::string log = read_file(work / "helper-log");
  EXPECT_NE(
      log.find(fmt::format(" refused to serve: NotOurProgram({})\n", code_signing::status::not_in_a_bundle)),
      std::string::npos)
      << log;
  EXPECT_TRUE(log.find(" no name cache was there to drop\n") != std::string::npos ||
              log.find(" dropped the name caches\n") != std::string::npos)
      << log;
  EXPECT_NE(read_file(work / "helper.stderr").find(" removed everything this side keeps\n"),
            std::string::npos);

  // What the helper wrote stayed in the test's folders.
  EXPECT_TRUE(fs::exists(work / "etc-upper" / "hosts"));
  EXPECT_EQ(read_file("/etc/hosts"), machine_hosts) << "the machine's own hosts file changed";
  EXPECT_FALSE(fs::exists("/var/db/tarnwick"));
  EXPECT_FALSE(fs::exists(socket));
}

}  // namespace
