/*
 * Turns a refusal into words for a person: a visitor picks the phrase for the kind of reason, and
 * the file's path follows it.
 */
#include <fmt/format.h>

#include "hosts_config/configuration.hpp"
#include "text.hpp"

namespace hosts_config {

// The visitor has to accept every alternative of the variant, so a new kind of reason does not
// compile until it has its phrase here.
std::string text_of(const RefusalReason& reason) {
  struct Words {
    std::string operator()(const refusal::CannotBeRead& r) const {
      return fmt::format("cannot be read ({})", r.description);
    }
    std::string operator()(const refusal::NotAConfiguration& r) const {
      return fmt::format("is not a configuration this build reads ({})", r.message);
    }
    std::string operator()(const refusal::WrittenByNewer& r) const {
      return fmt::format("was written by a newer version (schema {}, this build reads {})", r.schema,
                         current_schema);
    }
    std::string operator()(const refusal::DuplicateIdentifier& r) const {
      return fmt::format("has two sets claiming the identifier {}", r.id);
    }
  };
  return std::visit(Words{}, reason);
}

std::string Refusal::display() const {
  return text_of(reason) + ": " + valid_utf8(file.string());
}

}  // namespace hosts_config
