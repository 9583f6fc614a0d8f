// The readings of a sets file agree: wherever the reader of the writer's
// own layout or the reader of any layout answers, the TOML library gives
// the same configuration or the same refusal. And the same bytes, taken as
// the texts of a configuration, render to a file that the writer's reader
// always takes, and, laid out by hand as a person might write it, to a file
// that the reader of any layout always takes.
//
// Input: the bytes as a file's text; then, split at 0x1D into sets and each
// set at 0x1E into its name and lines, as a configuration's texts, the
// bytes also choosing the hand-written layout.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"
#include "hosts_toml/emitter.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
namespace reading = hosts_config::reading;

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t end = text.find(at);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

Configuration as_texts(std::string_view bytes) {
  std::vector<ConfiguredSet> sets;
  std::uint64_t id = 1;
  for (const std::string_view set : split(bytes, '\x1d')) {
    const auto parts = split(set, '\x1e');
    ConfiguredSet made{std::string(parts.front()), {}, id++};
    for (std::size_t i = 1; i < parts.size(); ++i) {
      made.lines.push_back(BlockLine{std::string(parts[i]), (parts[i].size() & 1) != 0});
    }
    sets.push_back(std::move(made));
  }
  return Configuration::of(std::move(sets));
}

// Choices taken one after another from the input's bytes, over and over.
class Choices {
 public:
  explicit Choices(std::string_view bytes) : bytes_(bytes) {}
  unsigned next(unsigned ways) {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<unsigned char>(bytes_[at_++ % bytes_.size()]);
    return (byte ^ static_cast<unsigned>(at_ * 37)) % ways;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A file of the configuration as a person might write it: no header, any
// blanks and comments, keys bare or quoted and in any order, CRLF or LF,
// sets as headers or one inline array, lines as inline arrays on one line
// or many, or as "[[sets.entries]]" tables. Texts that are not UTF-8 cannot
// be written; the caller leaves those configurations out.
class ByHand {
 public:
  ByHand(const Configuration& configuration, std::string_view bytes) : pick_(bytes) {
    end_ = pick_.next(4) == 0 ? "\r\n" : "\n";
    gaps();
    const bool inline_sets = pick_.next(5) == 0;
    const bool version_last = inline_sets && pick_.next(2) == 0;
    if (!version_last) pair("version", "1"), line_end();
    if (inline_sets) {
      gaps();
      text_ += key("sets") + blank() + "=" + blank() + "[";
      for (const ConfiguredSet& set : configuration.sets) {
        array_gap(true);
        text_ += "{" + blank();
        fields_of(set);
        text_ += blank() + "}" + blank() + ",";
      }
      array_gap(true);
      text_ += "]";
      line_end();
      if (version_last) pair("version", "1"), line_end();
    } else {
      for (const ConfiguredSet& set : configuration.sets) {
        gaps();
        text_ += blank() + "[[" + blank() + key("sets") + blank() + "]]";
        line_end();
        set_lines(set);
      }
    }
    gaps();
  }

  const std::string& text() const { return text_; }

 private:
  std::string blank() {
    static constexpr std::string_view blanks[] = {"", " ", "  ", "\t", " \t "};
    return std::string(blanks[pick_.next(5)]);
  }
  std::string key(std::string_view name) {
    switch (pick_.next(4)) {
      case 0:
        return "\"" + std::string(name) + "\"";
      case 1:
        return "'" + std::string(name) + "'";
      default:
        return std::string(name);
    }
  }
  void pair(std::string_view name, const std::string& value) {
    text_ += blank() + key(name) + blank() + "=" + blank() + value;
  }
  void line_end() {
    text_ += blank();
    if (pick_.next(4) == 0) text_ += "# a note";
    text_ += end_;
  }
  // Blank and comment lines, between the lines that say something.
  void gaps() {
    for (unsigned n = pick_.next(3); n > 0; --n) {
      text_ += blank();
      if (pick_.next(2) == 0) text_ += "# sets \u2014 mine";
      text_ += end_;
    }
  }
  // Between the values of an array: blanks, or line ends and comments too.
  void array_gap(bool may_break) {
    text_ += blank();
    if (may_break && pick_.next(2) == 0) {
      if (pick_.next(2) == 0) text_ += "# next";
      text_ += end_ + blank();
    }
  }
  static std::string literal(std::string_view text) { return *hosts_toml::string_literal(text); }
  std::string number(std::uint64_t id) {
    std::string digits = std::to_string(id);
    if (digits.size() > 1 && pick_.next(3) == 0) digits.insert(1, "_");
    return pick_.next(4) == 0 ? "+" + digits : digits;
  }

  std::string entry(const BlockLine& line) {
    const std::string on = line.on ? "true" : "false";
    std::string fields[2] = {key("on") + blank() + "=" + blank() + on,
                             key("line") + blank() + "=" + blank() + literal(line.text)};
    if (pick_.next(2) == 0) std::swap(fields[0], fields[1]);
    return "{" + blank() + fields[0] + blank() + "," + blank() + fields[1] + blank() + "}";
  }
  void entries_inline(const ConfiguredSet& set, bool may_break) {
    text_ += key("entries") + blank() + "=" + blank() + "[";
    for (std::size_t i = 0; i < set.lines.size(); ++i) {
      array_gap(may_break);
      text_ += entry(set.lines[i]);
      array_gap(may_break);
      if (i + 1 < set.lines.size() || pick_.next(2) == 0) text_ += ",";
    }
    array_gap(may_break);
    text_ += "]";
  }
  // A set's fields inside its inline table, in an order the bytes choose.
  void fields_of(const ConfiguredSet& set) {
    unsigned order = pick_.next(6);
    std::vector<int> fields = {0, 1, 2};
    std::swap(fields[order % 3], fields[(order / 3 + 1) % 3]);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text_ += blank() + "," + blank();
      if (fields[i] == 0) text_ += key("id") + blank() + "=" + blank() + number(set.id);
      if (fields[i] == 1) text_ += key("name") + blank() + "=" + blank() + literal(set.name);
      if (fields[i] == 2) entries_inline(set, false);
    }
  }
  // A set under its header: its keys in an order the bytes choose, its
  // lines as one array or as tables of their own.
  void set_lines(const ConfiguredSet& set) {
    const bool as_tables = !set.lines.empty() && pick_.next(3) == 0;
    const bool name_first = pick_.next(2) == 0;
    const auto name = [&] { pair("name", literal(set.name)), line_end(); };
    if (name_first) name();
    pair("id", number(set.id)), line_end();
    if (!name_first) name();
    if (!as_tables) {
      gaps();
      text_ += blank();
      entries_inline(set, true);
      line_end();
      return;
    }
    for (const BlockLine& line : set.lines) {
      gaps();
      text_ += blank() + "[[" + blank() + key("sets") + blank() + "." + blank() + key("entries") + blank() + "]]";
      line_end();
      const bool on_first = pick_.next(2) == 0;
      if (on_first) pair("on", line.on ? "true" : "false"), line_end();
      pair("line", literal(line.text)), line_end();
      if (!on_first) pair("on", line.on ? "true" : "false"), line_end();
    }
  }

  Choices pick_;
  std::string end_;
  std::string text_;
};

bool all_utf8(const Configuration& configuration) {
  for (const ConfiguredSet& set : configuration.sets) {
    if (!hosts_toml::string_literal(set.name)) return false;
    for (const BlockLine& line : set.lines)
      if (!hosts_toml::string_literal(line.text)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto quick = reading::in_own_layout(bytes)) {
    if (*quick != reading::by_the_library(bytes)) std::abort();
  }
  if (const auto quick = reading::in_any_layout(bytes)) {
    if (*quick != reading::by_the_library(bytes)) std::abort();
  }

  const Configuration configuration = as_texts(bytes);
  const std::string text = configuration.render();
  const auto quick = reading::in_own_layout(text);
  if (!quick || !*quick || **quick != configuration) std::abort();
  if (*quick != reading::by_the_library(text)) std::abort();

  if (all_utf8(configuration)) {
    const std::string by_hand = ByHand(configuration, bytes).text();
    const auto any = reading::in_any_layout(by_hand);
    if (!any || !*any || **any != configuration) std::abort();
    if (*any != reading::by_the_library(by_hand)) std::abort();
  }
  return 0;
}
