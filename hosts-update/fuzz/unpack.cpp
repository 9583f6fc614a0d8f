// Any bytes as a downloaded archive: no crash, nothing outside the
// destination, no link and no set-id bit inside it.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts_base/stop.hpp"
#include "hosts_update/unpack.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running side by side out of each other's folders.
  static const fs::path root = fs::temp_directory_path() / ("tarnwick-fuzz-unpack-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  {
    // The inner scope closes the stream, so the whole archive is on disk before unpacking opens
    // it.
    std::ofstream archive(root / "archive.zip", std::ios::binary);
    archive.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The cap is 64 MiB here, not the default 1 GiB, which bounds what one input can write.
  auto result = hosts_update::unpack::unpack(root / "archive.zip", root / "opened", 64u << 20);
  if (result && result->parent_path() != root / "opened") hosts_base::stop("the top-level entry lies elsewhere");
  for (const auto& entry : fs::directory_iterator(root)) {
    auto name = entry.path().filename();
    if (name != "archive.zip" && name != "opened") hosts_base::stop("something was written outside");
  }
  // Checked even after a refusal, since files may already have been written by then.
  if (fs::exists(root / "opened")) {
    for (const auto& entry : fs::recursive_directory_iterator(root / "opened")) {
      struct stat info {};
      ::lstat(entry.path().c_str(), &info);
      // The mask 07000 covers set-user-id, set-group-id and sticky: 04755 leaves 04000 and stops,
      // 0755 leaves 0.
      if (S_ISLNK(info.st_mode) || (info.st_mode & 07000) != 0) hosts_base::stop("a link or set-id bit arrived");
    }
  }
  fs::remove_all(root);
  return 0;
}
