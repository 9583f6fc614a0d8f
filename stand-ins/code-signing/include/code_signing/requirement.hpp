#pragma once
// The requirement language, as far as this system uses it:
//   identifier "<id>"
//   anchor apple generic                      the chain ends at the anchor
//   certificate leaf[subject.OU] = "<team>"   the team the anchor certified
//   info [CFBundleShortVersionString] >= "<dotted numbers>"
// joined by "and". Anything else does not read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace code_signing {

struct IdentifierIs {
  std::string identifier;
};
struct AnchoredAtRoot {};
struct LeafTeamIs {
  std::string team;
};
struct VersionAtLeast {
  std::vector<std::uint32_t> version;
};
using Clause = std::variant<IdentifierIs, AnchoredAtRoot, LeafTeamIs, VersionAtLeast>;

struct Requirement {
  std::vector<Clause> clauses;  // never empty
};

std::optional<Requirement> read_requirement(std::string_view text);

// What a verified piece of code is, as far as a requirement can ask.
struct CodeFacts {
  std::optional<std::string> identifier;
  bool anchored = false;  // the team certificate was issued by the anchor
  std::string team;       // as the certificate names it
  std::optional<std::string> short_version;
};

bool satisfies(const CodeFacts& code, const Requirement& requirement);

// False when a clause that needs nothing but the seal (identifier, anchor,
// team) already fails, so that a check can stop before reading contents.
bool could_satisfy(const CodeFacts& code, const Requirement& requirement);

}  // namespace code_signing
