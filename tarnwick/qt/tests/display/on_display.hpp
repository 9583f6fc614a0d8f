#pragma once
// What the display tests share: a home whose sets file has Dev (two lines,
// both off) and Staging (one line, on), a folder for what the steps of a
// script leave, and the run of that script on a virtual display with a
// window manager. The build defines VIRTUAL_DISPLAY_SCRIPT for every display
// test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts_testing/testing.hpp"
#include "run_program.hpp"

namespace tarnwick_display {

inline const std::string kSets =
    "version = 1\n\n"
    "[[sets]]\nid = 1\nname = \"Dev\"\nentries = [\n"
    "    { on = false, line = \"127.0.0.1 api.example.test\" },\n"
    "    { on = false, line = \"10.0.0.14 db.example.test\" },\n]\n\n"
    "[[sets]]\nid = 2\nname = \"Staging\"\nentries = [\n"
    "    { on = true, line = \"203.0.113.7 shop.example.test\" },\n]\n";

class OnDisplay {
 public:
  OnDisplay() {
    std::filesystem::create_directories(home() / "Library/Application Support/Tarnwick");
    std::filesystem::create_directories(out());
    hosts_testing::write_file(home() / "Library/Application Support/Tarnwick/sets", kSets);
  }

  std::filesystem::path home() const { return folder_ / "home"; }
  std::filesystem::path out() const { return folder_ / "steps"; }

  // Runs the words on the virtual display, with the home and the steps'
  // folder as their last two arguments. Fails the test unless they end with
  // status 0 and the machine's own hosts file is as it was.
  void run(std::vector<std::string> words) const {
    namespace fs = std::filesystem;
    using hosts_testing::read_file;
    const std::string machine_hosts = fs::exists("/etc/hosts") ? read_file("/etc/hosts") : "";
    words.insert(words.begin(), {"/bin/bash", VIRTUAL_DISPLAY_SCRIPT});
    words.push_back(home().string());
    words.push_back(out().string());
    const tarnwick_process::Ran ran = tarnwick_process::run(
        folder_.path(), words,
        tarnwick_process::with_sanitizer_options({"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "HOME=" + home().string()}));
    ASSERT_EQ(ran.status, 0) << ran.err
                             << (fs::exists(out() / "app.stderr") ? read_file(out() / "app.stderr") : "");
    EXPECT_EQ(fs::exists("/etc/hosts") ? read_file("/etc/hosts") : "", machine_hosts)
        << "the machine's own file";
  }

 private:
  hosts_testing::TempDir folder_;
};

}  // namespace tarnwick_display
