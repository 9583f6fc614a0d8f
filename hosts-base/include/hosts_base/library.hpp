#pragma once
// Shared libraries opened the first time a program needs them, so that a
// program linking the code that calls them starts without loading them (and
// everything they pull in) for the runs that never do.

#include <expected>
#include <string>

namespace hosts_base::library {

// One shared library by its file name, kept open for the rest of the run.
std::expected<void*, std::string> open(const char* name);
// The named function or variable of an opened library.
std::expected<void*, std::string> find(void* library, const char* name);

// One member of a table of functions and the name of the function that fills it.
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
std::expected<Table, std::string> fill(const char* name, const Slot<Table, Functions>&... slots) {
  const auto opened = open(name);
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

}  // namespace hosts_base::library
