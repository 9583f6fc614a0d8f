/*
 * Describes archive members as plain values and writes them out with libzip. The helper functions
 * fill in a ZipEntry, choosing the maker system and placing the mode or attributes where that
 * system keeps them; make_zip then adds the entries in the order given and commits the archive on
 * close. Entry data is borrowed rather than copied, so the vector has to stay alive until make_zip
 * returns.
 */
#pragma once
// Builds zip archives for tests with the same library that reads them.

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hosts_update_testing {

inline constexpr std::uint8_t made_on_unix = ZIP_OPSYS_UNIX;
inline constexpr std::uint8_t made_on_dos = ZIP_OPSYS_DOS;

struct ZipEntry {
  std::string name;
  std::string data;
  bool folder = false;
  // The maker system and external attributes; the library's own when unset.
  std::optional<std::uint8_t> system;
  std::uint32_t attributes = 0;
  bool stored = false;
};

inline ZipEntry unix_file(std::string name, std::string data, std::uint32_t mode) {
  // Unix modes live in the upper 16 bits of the attributes: 0100644 is 0x81A4, stored as
  // 0x81A40000.
  return ZipEntry{std::move(name), std::move(data), false, made_on_unix, mode << 16};
}
inline ZipEntry unix_folder(std::string name, std::uint32_t mode = 040755) {
  return ZipEntry{std::move(name), "", true, made_on_unix, mode << 16};
}
inline ZipEntry dos_file(std::string name, std::string data, std::uint32_t attributes) {
  return ZipEntry{std::move(name), std::move(data), false, made_on_dos, attributes};
}

inline void make_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open");
  for (const auto& entry : entries) {
    zip_int64_t index = -1;
    if (entry.folder) {
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The final 0 leaves the buffer with the caller; libzip reads it only during zip_close.
      zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      // A successful add hands the source to the archive, so it is freed here only after a
      // failure.
      if (index < 0) zip_source_free(source);
      if (index >= 0 && entry.stored)
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (index < 0) throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
    if (entry.system) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, *entry.system,
                                       entry.attributes);
    }
  }
  if (zip_close(archive) != 0) {
    // The message belongs to the archive, so it is copied before zip_discard destroys it.
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("zip_close: " + why);
  }
}

// An archive with no entries: only the end-of-directory record.
inline std::string empty_zip() {
  // The explicit length 4 plus 18 zero bytes gives the record's 22 bytes.
  return std::string("PK\x05\x06", 4) + std::string(18, '\0');
}

}  // namespace hosts_update_testing
