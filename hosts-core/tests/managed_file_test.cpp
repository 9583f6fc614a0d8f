// The reading of a file's block passes over the lines that hold no marker
// without splitting them. It is told here against a plain reading that
// splits every line and looks at each in turn: on every file of a table of
// tricky lines the two must agree, down to the places of the views and the
// line and words of a refusal.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_base/text.hpp"
#include "hosts_core/block.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_core/scanner.hpp"

namespace {

using hosts_core::block::ManagedFile;
using hosts_core::block::MarkupError;
namespace markup = hosts_core::markup;

const std::string opening(markup::opening_marker);
const std::string closing(markup::closing_marker);

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every line split and looked at, in order.
std::expected<ManagedFile, MarkupError> read_line_by_line(std::string_view bytes) {
  const auto invalid = hosts_base::first_invalid_utf8(bytes);
  if (invalid != bytes.size()) {
    const auto line = static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + invalid, '\n')) + 1;
    return std::unexpected(
        MarkupError{line, "the file is not valid UTF-8, so its bytes cannot be read as lines"});
  }
  std::optional<std::size_t> opening_line;
  std::size_t opening_start = 0;
  std::size_t block_start = 0;
  std::optional<std::size_t> closing_start;
  std::size_t number = 0;
  for (const auto& line : hosts_core::scanner::scan(bytes)) {
    ++number;
    const auto start = static_cast<std::size_t>(line.text.data() - bytes.data());
    const auto refused = [number](std::string message) {
      return std::unexpected(MarkupError{number, std::move(message)});
    };
    if (line.text == closing) {
      if (!opening_line) return refused("a closing marker with no opening one");
      if (closing_start) return refused("a second closing marker");
      closing_start = start;
    } else if (line.text == opening) {
      if (opening_line) return refused("a second opening marker");
      opening_line = number;
      opening_start = start;
      block_start = start + line.text.size() + line.terminator.size();
    } else if (holds(line.text, opening)) {
      return refused("the opening marker's text sits inside a line");
    } else if (holds(line.text, closing)) {
      return refused("the closing marker's text sits inside a line");
    }
  }
  if (opening_line && !closing_start) {
    return std::unexpected(MarkupError{*opening_line, "the block is opened and never closed"});
  }
  ManagedFile file;
  const auto lines = hosts_core::scanner::scan(bytes);
  if (!lines.empty() && lines.front().terminator == "\r\n") file.newline = "\r\n";
  file.before = bytes;
  if (opening_line) {
    file.before = bytes.substr(0, opening_start);
    file.block = bytes.substr(block_start, *closing_start - block_start);
    file.after = bytes.substr(*closing_start);
  }
  return file;
}

// What a reading found, with each view's place in the text.
std::string described(std::string_view bytes, const std::expected<ManagedFile, MarkupError>& read) {
  if (!read) return fmt::format("refused at line {}: {}", read.error().line, read.error().message);
  const auto place = [bytes](std::string_view view) {
    if (view.empty()) return std::string("empty");
    return fmt::format("{}+{}", view.data() - bytes.data(), view.size());
  };
  return fmt::format("before {}, block {}, after {}, newline {}", place(read->before),
                     read->block ? place(*read->block) : "none", place(read->after),
                     read->newline == "\r\n" ? "CR LF" : "LF");
}

std::string shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

TEST(ManagedFileRead, AgreesWithALineByLineReadingOnEveryTrickyFile) {
  const std::vector<std::string> lines = {
      "",
      "127.0.0.1 localhost",
      "# a comment",
      "#",
      "##",
      opening,
      closing,
      opening + " ",
      " " + opening,
      "# " + closing,
      closing + "#",
      opening + closing,
      closing + " " + opening,
      std::string(markup::set_header_prefix) + "Dev",
      std::string(markup::switched_off_prefix) + "10.0.0.1 a.test",
      opening.substr(0, 20),
      closing.substr(0, closing.size() - 1),
      opening + "\r",
      closing + "\r\r",
      "x\r" + closing,
      "caf\xC3\xA9 #",
      "\xFF#",
  };
  const std::vector<std::string> endings = {"\n", "\r\n", ""};
  // Lines before the tricky ones, so that line numbers are counted over more.
  const std::vector<std::string> leads = {"", "10.0.0.1 a\n\n# b\r\n"};

  std::size_t differing = 0;
  const auto compare = [&](const std::string& text) {
    const auto expected = described(text, read_line_by_line(text));
    const auto found = described(text, ManagedFile::read(text));
    if (found != expected && ++differing <= 20) {
      ADD_FAILURE() << shown(text) << "\n  found:    " << found << "\n  expected: " << expected;
    }
  };
  std::vector<std::string> pieces;  // every line with every ending
  for (const auto& line : lines) {
    for (const auto& ending : endings) pieces.push_back(line + ending);
  }
  for (const auto& lead : leads) {
    compare(lead);
    for (const auto& a : pieces) {
      compare(lead + a);
      for (const auto& b : pieces) {
        compare(lead + a + b);
        for (const auto& c : pieces) compare(lead + a + b + c);
      }
    }
  }
  EXPECT_EQ(differing, 0u);
}

// A large outside part on both sides of the block, and a refusal far down.
TEST(ManagedFileRead, AgreesWithALineByLineReadingOnLongFiles) {
  std::string outside;
  for (int i = 0; i < 5000; ++i) outside += fmt::format("10.0.{}.{} h{}.test # {}\n", i / 256, i % 256, i, i);
  const std::string block =
      opening + "\n" + std::string(markup::set_header_prefix) + "Dev\n1.2.3.4 a\n" + closing;
  for (const std::string& text :
       {outside, outside + block + "\n" + outside, outside + block + "\r\n" + outside, outside + block,
        outside + block + "\n" + outside + "# " + opening + "\n", outside + opening + "\n" + outside,
        outside + "\xC3" + outside,
        // Markers, broken markup and a bad octet tens of thousands of
        // octets apart, a marker line and a character across the 65,536th
        // octet, and a line longer than that.
        opening + "\n" + outside + outside + closing + "\n" + outside,
        outside + "# " + opening + "\n" + outside + "\xC3" + outside,
        outside + opening + "\n" + outside + outside + "\xFF\n" + closing + "\n",
        std::string(65530, 'x') + "\n" + opening + "\n" + outside + closing + "\n",
        std::string(65530, 'x') + "\n" + opening + "\n" + opening + "\n" + outside,
        std::string(65535, 'x') + "caf\xC3\xA9\n" + block + "\n",
        std::string(200000, 'y') + "\n" + block + "\n" + outside + "\xE2\x82"}) {
    EXPECT_EQ(described(text, ManagedFile::read(text)), described(text, read_line_by_line(text)));
  }
}

}  // namespace
