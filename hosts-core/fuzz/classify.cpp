// Classifies arbitrary bytes as one hosts-file line and checks that the
// result agrees with the parts it is built from, and that the quick road and
// the worded road reach the same verdict.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts_base/stop.hpp"
#include "../src/worded.hpp"
#include "hosts_core/entry_key.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/line.hpp"
#include "hosts_core/markup.hpp"

namespace {

using namespace hosts_core;

// Each input goes first through compare_roads, which sets classify_view against classify_worded
// under the same two limits, and then through classify, whose refusal or accepted line is checked
// by itself. A failed expectation shows only through require, which passes its text to
// hosts_base::stop, since the entry point returns 0 for refused and accepted input alike.
void require(bool condition, std::string_view what) {
  if (!condition) hosts_base::stop(what);
}

// The quick road refuses exactly what the worded road refuses, and both
// find the same blank, comment or entry.
void compare_roads(std::string_view text) {
  line::EntryView view;
  const line::Kind kind = line::classify_view(text, view);
  const auto worded = line::classify_worded(text, line::octet_limit, line::names_limit);
  // A refusal holds no line to compare, so the return also keeps the code below from dereferencing
  // an empty result.
  if (!worded) {
    require(kind == line::Kind::Refused, "the worded road refused what the quick road took");
    return;
  }
  require(kind != line::Kind::Refused, "the quick road refused what the worded road took");
  if (std::holds_alternative<line::Blank>(*worded)) {
    require(kind == line::Kind::Blank, "roads differ on a blank line");
  }
  if (std::holds_alternative<line::Comment>(*worded)) {
    require(kind == line::Kind::Comment, "roads differ on a comment");
  }
  if (const auto* entry = std::get_if<line::Entry>(&*worded)) {
    require(kind == line::Kind::Entry, "roads differ on an entry");
    require(view.address == entry->address, "roads read different addresses");
    // The counts must agree before the loop, because positions taken from view.names index
    // entry->names too.
    require(view.names.size() == entry->names.size(), "roads read different name counts");
    for (std::size_t i = 0; i < view.names.size(); ++i) {
      require(view.names[i] == entry->names[i].text(), "roads read different names");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit length keeps a zero byte inside the input as part of the line.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  compare_roads(text);
  const auto line = line::classify(text);
  if (!line) {
    require(!line.error().message.empty(), "a refusal without a message");
    for (const auto& field : line.error().fields) {
      if (const auto* name = std::get_if<line::Field::Name>(&field.part)) {
        // Positions count from zero, so the last one allowed is names_limit - 1.
        require(name->position < line::names_limit, "a name position beyond the limit");
      }
    }
    return 0;
  }
  require(text.size() <= line::octet_limit, "a line over the limit was accepted");
  require(!markup::impersonates_markup(text), "a line that imitates the markup was accepted");
  if (const auto* entry = std::get_if<line::Entry>(&*line)) {
    require(!entry->names.empty() && entry->names.size() <= line::names_limit,
            "an entry with a bad name count");
    for (const auto& name : entry->names) {
      const auto again = hostname::Hostname::parse(name.text());
      require(again.has_value() && *again == name, "an accepted name does not parse again");
      // The search is case-sensitive, so text() has to keep the spelling of the line: a name given
      // as a.test for a line holding A.TEST fails here.
      require(text.find(name.text()) != std::string_view::npos, "a name that is not in the line");
    }
    const auto key = entry_key::EntryKey::of_line(*entry);
    // An entry that names one host twice must still give a key with two names.
    require(key.names.size() == entry->names.size(), "a key that lost names");
  }
  return 0;
}
