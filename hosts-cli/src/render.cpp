/*
 * Turns rows into terminal text, adding colour sequences only where colour is on and the row has a
 * tone.
 */
#include "hosts_cli/render.hpp"

namespace hosts_cli::render {
namespace {

constexpr std::string_view green = "\x1b[32m";
constexpr std::string_view red = "\x1b[31m";
constexpr std::string_view plain = "\x1b[0m";

// Appends without a line end. The closing reset keeps the colour from running into the next row.
void append(const outcome::Row& row, bool colour, std::string& out) {
  if (!colour || row.tone == outcome::Tone::Plain) {
    out += row.text;
    return;
  }
  out += row.tone == outcome::Tone::Green ? green : red;
  out += row.text;
  out += plain;
}

}  // namespace

std::vector<std::string> render(const std::vector<outcome::Row>& rows, bool colour) {
  std::vector<std::string> texts;
  texts.reserve(rows.size());
  for (const auto& row : rows) append(row, colour, texts.emplace_back());
  return texts;
}

void render_lines(const std::vector<outcome::Row>& rows, bool colour, std::string& out) {
  std::size_t size = out.size();
  // An upper bound that spares reallocation: 5 octets for either colour, 4 for the reset and 1 for
  // the line end, though plain rows need only the last.
  for (const auto& row : rows) size += row.text.size() + green.size() + plain.size() + 1;
  out.reserve(size);
  for (const auto& row : rows) {
    append(row, colour, out);
    out += '\n';
  }
}

}  // namespace hosts_cli::render
