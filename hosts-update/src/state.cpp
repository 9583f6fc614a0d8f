/*
 * Keeps what the updater has learned in a small TOML file and decides from it what to show.
 * Reading goes from the text through Fields to Knowledge, and writing goes through rendered. A
 * failure is not written, so it does not outlive the object that holds it. Separately, one atomic
 * flag admits a single check at a time: begin sets it and the guard's destructor clears it.
 */
#include "hosts_update/state.hpp"

#include <toml++/toml.h>
#include <chrono>
#include <system_error>

#include <fmt/core.h>

#include "hosts_base/io.hpp"
#include "hosts_base/overloaded.hpp"
#include "hosts_base/text.hpp"
#include "hosts_toml/emitter.hpp"
#include "hosts_update/version.hpp"

namespace hosts_update::state {
namespace {

using hosts_base::Overloaded;

// Each key may be absent; present, it must have its type and a time may not
// lie before 1970. The values are plain 64-bit integers, so a huge one reads
// as it is.
struct Fields {
  std::optional<Time> asked;
  std::optional<std::string> version;
  std::optional<std::string> archive;
  std::optional<Time> learned;
};

bool take_time(const toml::table& table, std::string_view key, std::optional<Time>& into) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const auto* number = node->as_integer();
  if (number == nullptr || number->get() < 0) return false;
  into = number->get();
  return true;
}

bool take_text(const toml::table& table, std::string_view key, std::optional<std::string>& into) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const auto* text = node->as_string();
  if (text == nullptr) return false;
  into = text->get();
  return true;
}

// All or nothing: malformed TOML, one key of the wrong type or one negative time discards the
// other keys too.
std::optional<Fields> fields_of(std::string_view text) {
  try {
    toml::table table = toml::parse(text);
    Fields fields;
    if (!take_time(table, "asked", fields.asked) || !take_text(table, "version", fields.version) ||
        !take_text(table, "archive", fields.archive) || !take_time(table, "learned", fields.learned)) {
      return std::nullopt;
    }
    return fields;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// Whole seconds since 1970, the fraction cut off. It follows the system clock, so a later call can
// return less.
Time now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string debug(const Reason& reason) {
  return std::visit(
      Overloaded{
          [](const NoNetwork&) { return std::string("NoNetwork"); },
          [](const TookTooLong&) { return std::string("TookTooLong"); },
          [](const NotThere&) { return std::string("NotThere"); },
          [](const ServerRefused& refused) { return fmt::format("ServerRefused({})", refused.status); },
          [](const Unreadable&) { return std::string("Unreadable"); },
      },
      reason);
}

std::string debug(const Answer& answer) {
  return fmt::format("Answer {{ version: {}, archive: {}, learned: {} }}", hosts_base::quoted(answer.version),
                     hosts_base::quoted(answer.archive), answer.learned);
}

// A file that cannot be read or parsed gives empty Knowledge, just as on a first run; the caller
// gets no error.
Knowledge Knowledge::read_from(const std::filesystem::path& path) {
  auto text = hosts_base::read_file(path, hosts_base::Links::Follow);
  if (!text) return {};
  auto fields = fields_of(*text);
  if (!fields) return {};
  Knowledge knowledge;
  knowledge.asked = fields->asked;
  // An answer needs all three parts. With "learned" absent, version and archive are dropped, while
  // asked is still kept.
  if (fields->version && fields->archive && fields->learned) {
    knowledge.answer = Answer{*fields->version, *fields->archive, *fields->learned};
  }
  return knowledge;
}

std::expected<void, std::string> Knowledge::write_to(const std::filesystem::path& path) const {
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(fmt::format("cannot make the folder: {}", error.message()));
  }
  // Rendering comes before the write, so data that cannot be rendered leaves an existing file as
  // it was.
  auto text = rendered(*this);
  if (!text) return std::unexpected(text.error());
  if (auto written = hosts_base::write_in_place(path, *text); !written) {
    return std::unexpected(fmt::format("cannot be written: {}", hosts_base::error_text(written.error())));
  }
  return {};
}

std::expected<std::string, std::string> rendered(const Knowledge& knowledge) {
  hosts_toml::Document document;
  // A time before 1970 has no place in the file; it is left out.
  if (knowledge.asked && *knowledge.asked >= 0)
    document.assign("asked", hosts_toml::Value::integer(*knowledge.asked));
  if (knowledge.answer) {
    const Answer& answer = *knowledge.answer;
    document.assign("version", hosts_toml::Value::text(answer.version));
    document.assign("archive", hosts_toml::Value::text(answer.archive));
    // Without "learned" in the file, read_from will not restore the answer, though its version and
    // archive are written.
    if (answer.learned >= 0) document.assign("learned", hosts_toml::Value::integer(answer.learned));
  }
  auto text = std::move(document).finish();
  if (!text) return std::unexpected(fmt::format("invalid data: {}", text.error()));
  return text;
}

// Ending the guard's life is what lets the next begin succeed. A guard that holds no flag clears
// nothing.
InFlight::~InFlight() {
  if (flag_) flag_->store(false);
}

std::optional<InFlight> OneAtATime::begin() {
  bool expected = false;
  // Test and set are one step, so of two threads arriving together just one gets the guard. The
  // strong form does not fail by chance, which would pass for a check already running.
  if (!flag_->compare_exchange_strong(expected, true, std::memory_order_seq_cst)) return std::nullopt;
  return InFlight(flag_);
}

// A glimpse that may be outdated at once; to start a check, rely on begin.
bool OneAtATime::running() const {
  return flag_->load();
}

// The order of the tests is the rule: a running check hides an earlier failure, and a failure
// hides an answer still held.
Showing showing(const Knowledge& knowledge, bool busy, std::optional<std::string_view> running_version) {
  if (busy) return Checking{};
  if (knowledge.failure) return Failed{*knowledge.failure};
  if (!knowledge.answer) return NothingYet{};
  const Answer& answer = *knowledge.answer;
  auto latest = version::Version::read(answer.version);
  auto running = running_version ? version::Version::read(*running_version) : std::nullopt;
  // An offer needs two readable versions. A running version that is absent, or one like "1.2" with
  // too few parts, ends as UpToDate and not as an error.
  if (latest && running && *latest > *running) return Offer{answer.version, answer.learned};
  return UpToDate{answer.learned};
}

}  // namespace hosts_update::state
