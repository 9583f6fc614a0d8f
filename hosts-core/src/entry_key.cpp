/*
 * Turns a parsed entry into a key of its address and lower-cased names, and hashes that key. Names
 * keep their order and repeats, so neither is evened out.
 */
#include "hosts_core/entry_key.hpp"

#include <functional>

namespace hosts_core::entry_key {

namespace {

void lower(std::string& text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

EntryKey EntryKey::of_line(const line::Entry& entry) {
  EntryKey key{entry.address, {}};
  key.names.reserve(entry.names.size());
  for (const auto& name : entry.names) {
    key.names.push_back(name.text());
    lower(key.names.back());
  }
  return key;
}

EntryKey EntryKey::of_line(line::Entry&& entry) {
  EntryKey key{entry.address, {}};
  key.names.reserve(entry.names.size());
  for (auto& name : entry.names) {
    // Takes the text out of each name, so the caller must not rely on the entry's names
    // afterwards.
    key.names.push_back(std::move(name).take_text());
    lower(key.names.back());
  }
  return key;
}

}  // namespace hosts_core::entry_key

std::size_t std::hash<hosts_core::entry_key::EntryKey>::operator()(
    const hosts_core::entry_key::EntryKey& key) const noexcept {
  std::size_t seed = std::hash<hosts_core::address::Address>{}(key.address);
  for (const auto& name : key.names) {
    // Shifting the running seed makes the order of the names count towards the hash.
    seed ^= std::hash<std::string>{}(name) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}
