/*
 * Reads requirement text into a list of clauses and tests facts about a piece of code against
 * them. The text is cut into tokens, a Reader turns these into typed clauses joined by "and", and
 * input that departs from the grammar gives nullopt instead of a partial requirement. Evaluation
 * visits the clauses with Holds and stops at the first that fails. One evaluator weighs the
 * version clauses, the other passes over them.
 */
#include "code_signing/requirement.hpp"

#include "code_signing/version.hpp"

namespace code_signing {
namespace {

constexpr std::size_t longest_requirement = 4096;

struct Token {
  enum Kind { word, text, punctuation } kind;
  std::string value;
};

// The dot counts as a word character, so subject.OU arrives as one token.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

std::optional<std::vector<Token>> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '[' || c == ']' || c == '=') {
      tokens.push_back({Token::punctuation, std::string(1, c)});
      ++i;
    } else if (c == '>' && i + 1 < text.size() && text[i + 1] == '=') {
      // A '>' without '=' directly after it has no token of its own and falls through to the
      // nullopt at the end, so "> =" is refused.
      tokens.push_back({Token::punctuation, ">="});
      i += 2;
    } else if (c == '"') {
      std::string value;
      ++i;
      while (true) {
        if (i >= text.size()) return std::nullopt;
        char d = text[i++];
        if (d == '"') break;
        // A backslash takes the next character literally: \" puts a quote into the value and \n
        // puts in the letter n, not a line break.
        if (d == '\\') {
          if (i >= text.size()) return std::nullopt;
          d = text[i++];
        }
        // Tested after unescaping, so a backslash cannot bring in a control character. The cast
        // keeps bytes from 0x80 up from counting as negative where char is signed.
        if (static_cast<unsigned char>(d) < 0x20 || d == 0x7f) return std::nullopt;
        value.push_back(d);
      }
      tokens.push_back({Token::text, std::move(value)});
    } else if (is_word_char(c)) {
      const std::size_t start = i;
      while (i < text.size() && is_word_char(text[i])) ++i;
      tokens.push_back({Token::word, std::string(text.substr(start, i - start))});
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

class Reader {
 public:
  explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool done() const { return at_ == tokens_.size(); }

  // Moves on only when the token matches, which lets clause() try one keyword after another from
  // the same position.
  bool expect(Token::Kind kind, std::string_view value) {
    if (done() || tokens_[at_].kind != kind || tokens_[at_].value != value) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view value) { return expect(Token::word, value); }
  bool mark(std::string_view value) { return expect(Token::punctuation, value); }
  std::optional<std::string> text() {
    if (done() || tokens_[at_].kind != Token::text) return std::nullopt;
    return tokens_[at_++].value;
  }

  // There is no rewinding once a keyword has matched, so after nullopt the position may be inside
  // a clause and the caller has to give up.
  std::optional<Clause> clause() {
    if (word("identifier")) {
      auto identifier = text();
      if (!identifier) return std::nullopt;
      return IdentifierIs{std::move(*identifier)};
    }
    if (word("anchor")) {
      if (!word("apple") || !word("generic")) return std::nullopt;
      return AnchoredAtRoot{};
    }
    if (word("certificate")) {
      if (!word("leaf") || !mark("[") || !word("subject.OU") || !mark("]") || !mark("=")) return std::nullopt;
      auto team = text();
      if (!team) return std::nullopt;
      return LeafTeamIs{std::move(*team)};
    }
    if (word("info")) {
      if (!mark("[") || !word("CFBundleShortVersionString") || !mark("]") || !mark(">=")) return std::nullopt;
      const auto version_text = text();
      if (!version_text) return std::nullopt;
      // Parsed here so that a malformed bound such as "1..2" rejects the whole requirement while
      // it is being read.
      auto version = dotted_numbers(*version_text);
      if (!version) return std::nullopt;
      return VersionAtLeast{std::move(*version)};
    }
    return std::nullopt;
  }

 private:
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

struct Holds {
  const CodeFacts& code;
  bool operator()(const IdentifierIs& clause) const {
    return code.identifier && *code.identifier == clause.identifier;
  }
  bool operator()(const AnchoredAtRoot&) const { return code.anchored; }
  // A team name is only worth anything when the anchor vouched for it.
  bool operator()(const LeafTeamIs& clause) const { return code.anchored && code.team == clause.team; }
  bool operator()(const VersionAtLeast& clause) const {
    if (!code.short_version) return false;
    // A version that does not parse fails the clause, just as a missing one does.
    const auto version = dotted_numbers(*code.short_version);
    return version && compare_versions(*version, clause.version) >= 0;
  }
};

}  // namespace

std::optional<Requirement> read_requirement(std::string_view text) {
  if (text.size() > longest_requirement) return std::nullopt;
  auto tokens = tokens_of(text);
  if (!tokens) return std::nullopt;
  Reader reader(std::move(*tokens));
  Requirement requirement;
  // At least one clause is needed, and a trailing "and" fails because clause() then finds no
  // token.
  do {
    auto clause = reader.clause();
    if (!clause) return std::nullopt;
    requirement.clauses.push_back(std::move(*clause));
  } while (reader.word("and"));
  if (!reader.done()) return std::nullopt;
  return requirement;
}

bool satisfies(const CodeFacts& code, const Requirement& requirement) {
  // Without this, the loop would accept any code for an empty list.
  if (requirement.clauses.empty()) return false;
  for (const Clause& clause : requirement.clauses) {
    if (!std::visit(Holds{code}, clause)) return false;
  }
  return true;
}

// False means that no change of version could help. A requirement made up of version clauses alone
// gives true for any code.
bool could_satisfy(const CodeFacts& code, const Requirement& requirement) {
  if (requirement.clauses.empty()) return false;
  for (const Clause& clause : requirement.clauses) {
    if (std::holds_alternative<VersionAtLeast>(clause)) continue;
    if (!std::visit(Holds{code}, clause)) return false;
  }
  return true;
}

}  // namespace code_signing
