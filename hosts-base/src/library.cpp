/*
 * Loads a library with its undefined symbols resolved at once and looks names up in it; a null
 * result becomes the loader's words, or the name when it has none.
 */
#include "hosts_base/library.hpp"

#include <dlfcn.h>

namespace hosts_base::library {
namespace {

std::string loader_words(const char* fallback) {
  const char* words = ::dlerror();
  return words != nullptr ? std::string(words) : std::string(fallback);
}

}  // namespace

std::expected<void*, std::string> open(const char* name) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(loader_words(name));
  return library;
}

// Clears any earlier loader message first, so the words returned belong to this lookup.
std::expected<void*, std::string> find(void* library, const char* name) {
  ::dlerror();
  void* found = ::dlsym(library, name);
  if (found == nullptr) return std::unexpected(loader_words(name));
  return found;
}

}  // namespace hosts_base::library
