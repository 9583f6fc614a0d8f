#include "hosts_cli/render.hpp"

namespace hosts_cli::render {

std::vector<std::string> render(const std::vector<outcome::Row>& rows, bool colour) {
  std::vector<std::string> texts;
  texts.reserve(rows.size());
  for (const auto& row : rows) {
    if (!colour || row.tone == outcome::Tone::Plain) {
      texts.push_back(row.text);
    } else {
      const char* start = row.tone == outcome::Tone::Green ? "\x1b[32m" : "\x1b[31m";
      texts.push_back(start + row.text + "\x1b[0m");
    }
  }
  return texts;
}

}  // namespace hosts_cli::render
