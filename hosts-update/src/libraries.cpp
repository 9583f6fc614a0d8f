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

// One slot of a table and the name of the function that fills it.
template <typename Table, typename Function>
struct Slot {
  Function Table::*member;
  const char* name;
};
// Spelled out, as not every compiler deduces an aggregate's arguments.
template <typename Table, typename Function>
Slot(Function Table::*, const char*) -> Slot<Table, Function>;

// Opens the library and fills every slot of a table from it; the loader's
// words for the library or the first function that is missing.
template <typename Table, typename... Functions>
std::expected<Table, std::string> fill(const char* library, const Slot<Table, Functions>&... slots) {
  const auto opened = open(library);
  if (!opened) return std::unexpected(opened.error());
  Table table{};
  std::string fault;
  const auto take = [&]<typename Function>(const Slot<Table, Function>& slot) {
    const auto found = find(*opened, slot.name);
    if (!found) {
      fault = found.error();
      return false;
    }
    table.*slot.member = reinterpret_cast<Function>(*found);
    return true;
  };
  if (!(take(slots) && ...)) return std::unexpected(fault);
  return table;
}

const std::expected<Curl, std::string>& loaded_curl() {
  static const std::expected<Curl, std::string> table = fill<Curl>(
      curl_library, Slot{&Curl::global_init, "curl_global_init"}, Slot{&Curl::easy_init, "curl_easy_init"},
      Slot{&Curl::easy_cleanup, "curl_easy_cleanup"}, Slot{&Curl::easy_setopt, "curl_easy_setopt"},
      Slot{&Curl::easy_getinfo, "curl_easy_getinfo"}, Slot{&Curl::easy_perform, "curl_easy_perform"},
      Slot{&Curl::slist_append, "curl_slist_append"}, Slot{&Curl::slist_free_all, "curl_slist_free_all"});
  return table;
}

const std::expected<Zip, std::string>& loaded_zip() {
  static const std::expected<Zip, std::string> table =
      fill<Zip>(zip_library, Slot{&Zip::open, "zip_open"}, Slot{&Zip::discard, "zip_discard"},
                Slot{&Zip::get_num_entries, "zip_get_num_entries"}, Slot{&Zip::get_name, "zip_get_name"},
                Slot{&Zip::stat_init, "zip_stat_init"}, Slot{&Zip::stat_index, "zip_stat_index"},
                Slot{&Zip::file_get_external_attributes, "zip_file_get_external_attributes"},
                Slot{&Zip::fopen_index, "zip_fopen_index"}, Slot{&Zip::fread, "zip_fread"},
                Slot{&Zip::fclose, "zip_fclose"});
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
