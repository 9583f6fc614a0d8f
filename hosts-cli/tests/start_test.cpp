#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

// What the dynamic loader maps when the built tool starts, one line each.
std::string loaded_at_start(const std::string& program) {
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program + "' help";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, got);
  return out;
}

// Only `update` needs the HTTPS client and zip libraries; every other
// command starts without loading them or what they pull in.
TEST(ToolStart, TheUpdateLibrariesAreNotLoadedAtStart) {
  const std::string loaded = loaded_at_start(TOOL_PROGRAM);
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libcurl"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libzip"), std::string::npos) << loaded;
}

// Nor does any command but the ones that check a seal load the cryptography
// library, and the TOML and formatting libraries are built into the tool.
TEST(ToolStart, NoLibraryBeyondTheSystemsOwnIsLoadedAtStart) {
  const std::string loaded = loaded_at_start(TOOL_PROGRAM);
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  for (const char* library : {"libcrypto", "libtomlplusplus", "libfmt"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in " << loaded;
  }
}

#ifdef TOOL_RUNTIME_BUILT_IN
// With the C++ runtime built in, a start maps the C library and nothing
// else of its own: each library more is mapped, relocated and paged in at
// every command a person types.
TEST(ToolStart, TheCLibraryAloneIsLoadedAtStart) {
  const std::string loaded = loaded_at_start(TOOL_PROGRAM);
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  std::istringstream lines(loaded);
  for (std::string line; std::getline(lines, line);) {
    std::string object;
    if (!(std::istringstream(line) >> object)) continue;
    const bool the_systems_own = object.starts_with("linux-vdso.so") || object.starts_with("libc.so") ||
                                 object.find("/ld-linux") != std::string::npos;
    EXPECT_TRUE(the_systems_own) << object << " in " << loaded;
  }
}
#endif

}  // namespace
