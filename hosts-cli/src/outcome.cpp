/*
 * Builds outcomes from a single text or from a parse failure, which is worded here and followed by
 * the usage text.
 */
#include "hosts_cli/outcome.hpp"

#include <fmt/format.h>

#include "hosts_cli/help.hpp"
#include "hosts_cli/parse.hpp"

namespace hosts_cli::outcome {

CommandOutcome CommandOutcome::line(std::uint8_t code, std::string text) {
  return CommandOutcome{{Row{std::move(text), Tone::Plain}}, code};
}

CommandOutcome CommandOutcome::for_parse_failure(const parse::ParseFailure& failure) {
  // One overload per failure kind, so a kind added to the variant does not compile until it is
  // worded. The index picks the command word: 2 gives "on".
  struct Wording {
    std::string operator()(const parse::failures::Unknown& f) const {
      return fmt::format("There is no command called \u201c{}\u201d", f.word);
    }
    std::string operator()(const parse::failures::Missing& f) const {
      return fmt::format("\u201c{}\u201d needs the name of a set", parse::words[f.command]);
    }
    std::string operator()(const parse::failures::TooMany& f) const {
      return fmt::format("\u201c{}\u201d was given more arguments than it takes", parse::words[f.command]);
    }
  };
  CommandOutcome outcome;
  outcome.code = code::wrong_request;
  outcome.rows.push_back({std::visit(Wording{}, failure.why), Tone::Plain});
  // An empty row sets the message apart from the usage text.
  outcome.rows.push_back({"", Tone::Plain});
  for (auto& line : help::help_lines()) outcome.rows.push_back({std::move(line), Tone::Plain});
  return outcome;
}

}  // namespace hosts_cli::outcome
