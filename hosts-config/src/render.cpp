/*
 * Writes a configuration out as TOML text, and hands its sets over as plain blocks without their
 * identifiers. Rendering first estimates the size, then fills one document from top to bottom.
 */
#include "hosts_base/stop.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_toml/emitter.hpp"
#include "layout.hpp"

namespace hosts_config {

std::string Configuration::render() const {
  using hosts_toml::Value;
  hosts_toml::Document doc;
  // An estimate of the final size: one set named "Dev" with a single line of 10 bytes gives 512 +
  // 3 + 48 + 10 + 40 = 613.
  std::size_t bytes = 512;
  for (const ConfiguredSet& set : sets) {
    bytes += set.name.size() + 48;
    for (const BlockLine& line : set.lines) bytes += line.text.size() + 40;
  }
  doc.reserve(bytes);

  for (const std::string_view line : layout::header_comment) doc.comment(line);
  doc.blank_line();
  doc.assign("version", Value::unsigned_integer(current_schema));
  // Without sets no "[[sets]]" header is written, so the key appears as an empty array instead.
  // The two forms exclude each other, as TOML does not let a header extend an array given as a
  // value.
  if (sets.empty()) doc.empty_array("sets");
  for (const ConfiguredSet& set : sets) {
    doc.blank_line();
    doc.array_of_tables_header("sets");
    doc.assign("id", Value::unsigned_integer(set.id));
    doc.assign("name", Value::text(set.name));
    if (set.lines.empty()) {
      doc.empty_array("entries");
      continue;
    }
    doc.open_array("entries");
    for (const BlockLine& line : set.lines) {
      doc.inline_table_item({{"on", Value::boolean(line.on)}, {"line", Value::text(line.text)}});
    }
    doc.close_array();
  }
  auto text = std::move(doc).finish();
  if (!text) hosts_base::stop("a configuration is always writable");
  return std::move(*text);
}

std::vector<BlockSet> Configuration::as_sets() const& {
  std::vector<BlockSet> out;
  out.reserve(sets.size());
  for (const ConfiguredSet& set : sets) out.push_back(BlockSet{set.name, set.lines});
  return out;
}

std::vector<BlockSet> Configuration::as_sets() && {
  std::vector<BlockSet> out;
  out.reserve(sets.size());
  for (ConfiguredSet& set : sets) out.push_back(BlockSet{std::move(set.name), std::move(set.lines)});
  sets.clear();
  return out;
}

}  // namespace hosts_config
