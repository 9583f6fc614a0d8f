#include "hosts_update/libraries.hpp"

#include <dlfcn.h>

#include "loaded.hpp"

namespace hosts_update::libraries {
namespace {

// The names carry the interface version the headers describe, as a link
// against the libraries would have recorded them.
constexpr const char* curl_library = "libcurl.so.4";
constexpr const char* zip_library = "libzip.so.4";

std::string loader_words(const char* fallback) {
  const char* words = ::dlerror();
  return words != nullptr ? std::string(words) : std::string(fallback);
}

// Fills one slot of a table; once a name is missing the rest are skipped.
class Filler {
 public:
  explicit Filler(const char* library) {
    auto opened = open(library);
    if (opened) {
      library_ = *opened;
    } else {
      fault_ = std::move(opened.error());
    }
  }

  template <typename Function>
  Filler& take(Function& slot, const char* name) {
    if (fault_.empty()) {
      auto found = find(library_, name);
      if (found) {
        slot = reinterpret_cast<Function>(*found);
      } else {
        fault_ = std::move(found.error());
      }
    }
    return *this;
  }

  template <typename Table>
  std::expected<Table, std::string> done(const Table& table) const {
    if (!fault_.empty()) return std::unexpected(fault_);
    return table;
  }

 private:
  void* library_ = nullptr;
  std::string fault_;
};

std::expected<Curl, std::string> load_curl() {
  Curl t{};
  Filler filler(curl_library);
  filler.take(t.global_init, "curl_global_init")
      .take(t.easy_init, "curl_easy_init")
      .take(t.easy_cleanup, "curl_easy_cleanup")
      .take(t.easy_setopt, "curl_easy_setopt")
      .take(t.easy_getinfo, "curl_easy_getinfo")
      .take(t.easy_perform, "curl_easy_perform")
      .take(t.slist_append, "curl_slist_append")
      .take(t.slist_free_all, "curl_slist_free_all");
  return filler.done(t);
}

std::expected<Zip, std::string> load_zip() {
  Zip t{};
  Filler filler(zip_library);
  filler.take(t.open, "zip_open")
      .take(t.discard, "zip_discard")
      .take(t.get_num_entries, "zip_get_num_entries")
      .take(t.get_name, "zip_get_name")
      .take(t.stat_init, "zip_stat_init")
      .take(t.stat_index, "zip_stat_index")
      .take(t.file_get_external_attributes, "zip_file_get_external_attributes")
      .take(t.fopen_index, "zip_fopen_index")
      .take(t.fread, "zip_fread")
      .take(t.fclose, "zip_fclose");
  return filler.done(t);
}

const std::expected<Curl, std::string>& loaded_curl() {
  static const std::expected<Curl, std::string> table = load_curl();
  return table;
}

const std::expected<Zip, std::string>& loaded_zip() {
  static const std::expected<Zip, std::string> table = load_zip();
  return table;
}

}  // namespace

std::expected<void*, std::string> open(const char* name) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(loader_words(name));
  return library;
}

std::expected<void*, std::string> find(void* library, const char* name) {
  ::dlerror();
  void* found = ::dlsym(library, name);
  if (found == nullptr) return std::unexpected(loader_words(name));
  return found;
}

std::expected<void, std::string> load() {
  if (!loaded_curl()) return std::unexpected(loaded_curl().error());
  if (!loaded_zip()) return std::unexpected(loaded_zip().error());
  return {};
}

const Curl* curl() {
  return loaded_curl() ? &*loaded_curl() : nullptr;
}

const Zip* zip() {
  return loaded_zip() ? &*loaded_zip() : nullptr;
}

}  // namespace hosts_update::libraries
