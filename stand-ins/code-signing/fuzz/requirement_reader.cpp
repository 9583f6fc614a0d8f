// Any text given to the requirement reader is either refused or read into
// clauses that can be judged against code.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code_signing/requirement.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto requirement = code_signing::read_requirement(text);
  if (!requirement) return 0;
  if (requirement->clauses.empty()) std::abort();
  const code_signing::CodeFacts code{"com.example.Tarnwick", true, "K9QW2RTB4M", "0.1.0"};
  (void)code_signing::satisfies(code, *requirement);
  const code_signing::CodeFacts nothing{};
  // Code that proves nothing can meet no requirement.
  if (code_signing::satisfies(nothing, *requirement)) std::abort();
  return 0;
}
