// The built tool and helper from the sealed bundle, with their real paths, in
// a private sandbox (scripts/sandbox) whose /etc, /var and /run are its own:
// switching sets on and off shows in the sandbox's hosts file, status reads
// it back, a copy of the tool taken out of the bundle gets no answer, and the
// machine's own hosts file stays as it was. And `update` on a machine
// without the HTTPS client library says which library it lacks.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_testing::read_file;
using hosts_testing::write_file;

const fs::path programs = BUNDLE_PROGRAMS;

int run(const std::vector<std::string>& words, const fs::path& output) {
  return hosts_testing::run_to_file(words, output);
}

std::string sets_file(bool dev_on) {
  const std::string dev = dev_on ? "true" : "false";
  return "version = 1\n"
         "\n"
         "[[sets]]\n"
         "id = 1\n"
         "name = \"Dev\"\n"
         "entries = [\n"
         "    { on = " +
         dev +
         ", line = \"127.0.0.1 api.example.test\" },\n"
         "    { on = " +
         dev +
         ", line = \"10.0.0.14 db.example.test db\" },\n"
         "]\n"
         "\n"
         "[[sets]]\n"
         "id = 2\n"
         "name = \"Staging\"\n"
         "entries = [\n"
         "    { on = true, line = \"203.0.113.7 shop.example.test\" },\n"
         "]\n";
}

fs::path home_with(const fs::path& home, bool dev_on) {
  const fs::path folder = home / "Library/Application Support/Tarnwick";
  fs::create_directories(folder);
  write_file(folder / "sets", sets_file(dev_on));
  return home;
}

std::vector<BlockSet> sets(bool api, bool db, bool shop) {
  return {
      {"Dev", {BlockLine{"127.0.0.1 api.example.test", api}, BlockLine{"10.0.0.14 db.example.test db", db}}},
      {"Staging", {BlockLine{"203.0.113.7 shop.example.test", shop}}}};
}

// The status report of the two sets: the texts padded to the longest (32
// characters), two spaces, and the state.
std::string report(bool dev, bool api, bool db, bool staging, bool shop) {
  const auto row = [](std::string text, bool on) {
    text.resize(32, ' ');
    return text + "  " + (on ? "on" : "off") + "\n";
  };
  return row("Dev", dev) + row("  127.0.0.1   api.example.test", api) +
         row("  10.0.0.14   db.example.test db", db) + row("Staging", staging) +
         row("  203.0.113.7 shop.example.test", shop);
}

bool under(const fs::path& path, const fs::path& place) {
  const auto relative = fs::weakly_canonical(path).lexically_relative(place);
  return !relative.empty() && *relative.begin() != "..";
}

TEST(CliEndToEnd, TheBuiltProgramsSwitchSetsInTheSandboxOnly) {
  ASSERT_TRUE(fs::is_regular_file(programs / "tarnwick-cli")) << programs;
  ASSERT_TRUE(fs::is_regular_file(programs / "TarnwickHelper")) << programs;
  hosts_testing::TempDir work;
  for (const char* place : {"/etc", "/var", "/run"}) {
    ASSERT_FALSE(under(work.path(), place)) << "the test's folder would be hidden inside the sandbox";
  }
  // The machine as it is before anything starts.
  const fs::path machine_file = hosts_paths::system_file();
  const bool machine_has_hosts = fs::exists(machine_file);
  const std::string machine_hosts = machine_has_hosts ? read_file(machine_file) : "";
  const bool machine_has_store = fs::exists(hosts_paths::store_directory());
  const fs::path socket = "/run/com.example.Tarnwick.helper.sock";
  const bool machine_has_socket = fs::exists(fs::symlink_status(socket));

  const fs::path home = home_with(work / "home", false);
  const fs::path home_dev_on = home_with(work / "home-dev-on", true);
  const fs::path home_unreadable = work / "home-unreadable";
  fs::create_directories(home_unreadable / "Library/Application Support/Tarnwick");
  write_file(home_unreadable / "Library/Application Support/Tarnwick/sets", "version = 2\n");
  const fs::path loose = work / "loose/tarnwick-cli";
  fs::create_directories(loose.parent_path());
  fs::copy_file(programs / "tarnwick-cli", loose);
  const fs::path out = work / "out";
  fs::create_directories(out);

  const int status = run({SANDBOX_SCRIPT, "/bin/sh", END_TO_END_SCRIPT, programs.string(), loose.string(),
                          home.string(), home_dev_on.string(), home_unreadable.string(), out.string()},
                         work / "sandbox.output");
  ASSERT_EQ(status, 0) << read_file(work / "sandbox.output")
                       << (fs::exists(out / "helper.stderr") ? read_file(out / "helper.stderr") : "");

  const std::string before = read_file(out / "hosts-before");
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(before));
  ASSERT_TRUE(file.has_value());
  ASSERT_FALSE(file->block.has_value()) << "the machine's hosts file already holds a block";
  const auto step = [&](const std::string& name) {
    return std::tuple{std::stoi(read_file(out / (name + ".code"))), read_file(out / (name + ".out")),
                      read_file(out / (name + ".err")), read_file(out / (name + ".hosts"))};
  };

  EXPECT_EQ(step("status-before"), std::tuple(0, report(false, false, false, false, false), "", before));
  // Neither asks the helper anything, so neither shows in its journal.
  EXPECT_EQ(std::get<0>(step("unreadable")), 1) << std::get<2>(step("unreadable"));
  EXPECT_EQ(std::get<3>(step("unreadable")), before);
  EXPECT_EQ(step("already"), std::tuple(0, "\u201cStaging\u201d is already on\n", "", before));
  EXPECT_EQ(step("on"), std::tuple(0, "\u201cDev\u201d is on\n", "", file->render(sets(true, true, true))));
  EXPECT_EQ(step("status-on"),
            std::tuple(0, report(true, true, true, true, true), "", file->render(sets(true, true, true))));
  // Each press starts again from the sets file, where Dev is off.
  EXPECT_EQ(step("toggle"),
            std::tuple(0, "\u201c10.0.0.14 db.example.test db\u201d in \u201cDev\u201d is on\n", "",
                       file->render(sets(false, true, true))));
  EXPECT_EQ(step("off"),
            std::tuple(0, "\u201cDev\u201d is off\n", "", file->render(sets(false, false, true))));
  EXPECT_EQ(step("loose"),
            std::tuple(4, "",
                       "The helper did not answer, so the result is unknown \u2014 check the state rather "
                       "than pressing again.\n",
                       file->render(sets(false, false, true))));
  // The refusals: the message of the caller that was gone before it was
  // looked at, and the loose copy's; the runs that sent nothing have none.
  const std::string journal = read_file(out / "helper.log");
  std::vector<std::string> refusals;
  for (std::size_t at = 0; (at = journal.find(" refused to serve: ", at)) != std::string::npos; ++at)
    refusals.push_back(journal.substr(at + 1, journal.find('\n', at) - at - 1));
  ASSERT_EQ(refusals.size(), 2u) << journal;
  EXPECT_EQ(refusals[0], "refused to serve: NoSuchCode(-68001)") << journal;
  EXPECT_TRUE(refusals[1].starts_with("refused to serve: NotOurProgram(")) << journal;

  // Nothing reached the machine.
  EXPECT_EQ(fs::exists(machine_file), machine_has_hosts);
  if (machine_has_hosts) {
    EXPECT_EQ(read_file(machine_file), machine_hosts) << "the machine's hosts file changed";
  }
  EXPECT_EQ(fs::exists(hosts_paths::store_directory()), machine_has_store);
  EXPECT_EQ(fs::exists(fs::symlink_status(socket)), machine_has_socket);
}

// The library is hidden inside the sandbox by an empty file mounted over it;
// a tool that loaded it at start would not run at all.
TEST(CliEndToEnd, UpdateWithoutTheHttpsLibrarySaysWhichIsMissing) {
  hosts_testing::TempDir work;
  write_file(work / "empty", "");
  const std::string script =
      "library=$(/sbin/ldconfig -p | sed -n 's/^[[:space:]]*libcurl[.]so[.]4 .*=> //p' | head -n 1)\n"
      "[ -n \"$library\" ] || { echo 'no libcurl.so.4 on this machine'; exit 90; }\n"
      "mount --bind \"$2\" \"$library\" || exit 91\n"
      "exec \"$1\" update\n";
  const int status = run({SANDBOX_SCRIPT, "/bin/sh", "-c", script, "sh", (programs / "tarnwick-cli").string(),
                          (work / "empty").string()},
                         work / "output");
  const std::string output = read_file(work / "output");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(output.starts_with("Updating needs a library that could not be loaded: ")) << output;
  EXPECT_NE(output.find("libcurl.so.4"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

}  // namespace
