/*
 * Opens the curl and zip libraries on first use and hands out tables of their functions. Each
 * table lives in a function-local static that `load`, `curl` and `zip` share, so whichever is
 * called first does the opening and the others reuse its outcome.
 */
#include "hosts_update/libraries.hpp"

#include "hosts_base/library.hpp"
#include "loaded.hpp"

namespace hosts_update::libraries {
namespace {

using hosts_base::library::fill;
using hosts_base::library::Slot;

// The names carry the interface version the headers describe, as a link
// against the libraries would have recorded them.
constexpr const char* curl_library = "libcurl.so.4";
constexpr const char* zip_library = "libzip.so.4";

const std::expected<Curl, std::string>& loaded_curl() {
  // Initialised once, even when several threads arrive together. A failure is kept like a success,
  // so a library installed later is not found until the program restarts.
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

std::expected<void, std::string> load() {
  // Curl comes first: with both libraries missing, the error is curl's and zip is not tried.
  if (!loaded_curl()) return std::unexpected(loaded_curl().error());
  if (!loaded_zip()) return std::unexpected(loaded_zip().error());
  return {};
}

const Curl* curl() {
  // Null when loading failed; otherwise the pointer stays valid until the statics are destroyed at
  // exit.
  return loaded_curl() ? &*loaded_curl() : nullptr;
}

const Zip* zip() {
  return loaded_zip() ? &*loaded_zip() : nullptr;
}

}  // namespace hosts_update::libraries
