/*
 * Writes and reads the text form of a bundle's seal, and issues and checks the team certificate
 * inside it. Writing goes from signed_part, which renders all but the signature, to seal_text,
 * which appends it; read_seal takes the same lines apart in the same order and renders the result
 * again to compare. Trust has two separate links: signature_holds checks the seal against the team
 * key it carries, and is_certified_by checks that key against an anchor. Reading a seal or
 * certificate checks its form, not its signatures.
 */
#include "code_signing/seal.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace code_signing {
namespace {

constexpr std::string_view header = "tarnwick-seal 1";
constexpr std::size_t most_entries = 1u << 20;
// Also bounds the pairwise search for duplicates in read_seal, to 64 * 63 / 2 = 2016 comparisons.
constexpr std::size_t most_clients = 64;

// Splits off the text up to the next space; the rest follows it.
bool take_word(std::string_view& rest, std::string_view& word) {
  const std::size_t space = rest.find(' ');
  // An empty word is refused, so two spaces in a row do not pass as one separator. A last word
  // with no space after it is refused too.
  if (space == std::string_view::npos || space == 0) return false;
  word = rest.substr(0, space);
  rest.remove_prefix(space + 1);
  return true;
}

// The space after the name is part of the match, so a "team-key" line is not taken for a "team"
// line. The value may be empty; callers check it.
bool take_field(std::string_view line, std::string_view name, std::string_view& value) {
  if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ') return false;
  value = line.substr(name.size() + 1);
  return true;
}

std::optional<std::uint32_t> read_mode(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint32_t mode = 0;
  for (char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    // "0755" runs through 0, 7, 61 and 493. Four octal digits reach at most 07777, the same range
    // mode_text writes.
    mode = mode * 8 + static_cast<std::uint32_t>(c - '0');
  }
  return mode;
}

std::optional<std::uint64_t> read_size(std::string_view text) {
  // Refusing leading zeros leaves one spelling for each number. Twenty digits are enough for the
  // largest 64-bit value, 18446744073709551615.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  // Twenty digits can still be too large, as with 99999999999999999999; from_chars reports that as
  // an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return size;
}

std::string mode_text(std::uint32_t mode) {
  // The mask drops the file type bits, so 0100755 is written as 0755.
  return fmt::format("{:04o}", mode & 07777);
}

// Takes the fields off the front one by one and leaves the path as the remainder, which is why a
// path may contain spaces: "folder 0755 My Files" gives the path "My Files".
std::expected<Entry, std::string> read_entry(std::string_view line) {
  Entry entry;
  std::string_view rest, word;
  if (take_field(line, "folder", rest)) {
    entry.kind = EntryKind::folder;
    if (!take_word(rest, word)) return std::unexpected("a folder line is cut short");
    const auto mode = read_mode(word);
    if (!mode) return std::unexpected("a folder's mode is not four octal digits");
    entry.mode = *mode;
  } else if (take_field(line, "file", rest)) {
    entry.kind = EntryKind::file;
    if (!take_word(rest, word)) return std::unexpected("a file line is cut short");
    const auto mode = read_mode(word);
    if (!mode) return std::unexpected("a file's mode is not four octal digits");
    entry.mode = *mode;
    if (!take_word(rest, word)) return std::unexpected("a file line is cut short");
    const auto size = read_size(word);
    if (!size) return std::unexpected("a file's size is not a number");
    entry.size = *size;
    if (!take_word(rest, word)) return std::unexpected("a file line is cut short");
    const auto digest = from_hex<32>(word);
    if (!digest) return std::unexpected("a file's digest is not 64 hex digits");
    entry.digest = *digest;
  } else {
    return std::unexpected("an unknown line in the manifest");
  }
  if (!is_relative_path(rest)) return std::unexpected("a path in the manifest is not a plain relative path");
  entry.path = std::string(rest);
  return entry;
}

// Splits the text into lines; every line, the last included, ends with '\n'.
std::optional<std::vector<std::string_view>> lines_of(std::string_view text) {
  // The final line end guarantees that each find below succeeds, so end + 1 stays within the text.
  // The views point into the caller's text, which has to outlive them.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// The allowed characters include no space or line break, so an identifier can stand as one field
// in the lines of a seal or certificate.
bool is_identifier(std::string_view text) {
  if (text.empty() || text.size() > 255) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

bool is_relative_path(std::string_view text) {
  if (text.empty() || text.size() > 1024) return false;
  for (unsigned char c : text) {
    // Refusing line breaks keeps a path from starting a new line in the manifest. With unsigned
    // char, bytes from 0x80 up pass.
    if (c < 0x20 || c == 0x7f) return false;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    const std::string_view part = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
    // Empty parts cover several cases at once: "/etc" has one before its first slash, "a//b" one
    // in the middle, and "a/" one at the end.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string certificate_message(std::string_view team, const PublicKey& key) {
  // The first line differs from the one in seal_message, so a signature made over one kind of
  // message does not verify as the other.
  return fmt::format("tarnwick team certificate 1\nteam {}\nkey {}\n", team, hex(key));
}

std::optional<TeamCertificate> certify(const PrivateKey& anchor, std::string team, const PublicKey& key) {
  // Checked before signing, since a line break in the team would add lines to the signed message.
  if (!is_identifier(team)) return std::nullopt;
  const auto signature = sign(anchor, certificate_message(team, key));
  if (!signature) return std::nullopt;
  return TeamCertificate{std::move(team), key, *signature};
}

bool is_certified_by(const TeamCertificate& certificate, const PublicKey& anchor) {
  return is_identifier(certificate.team) &&
         verify(anchor, certificate_message(certificate.team, certificate.key), certificate.signature);
}

std::string certificate_text(const TeamCertificate& certificate) {
  return fmt::format("team {}\nteam-key {}\nteam-certificate {}\n", certificate.team, hex(certificate.key),
                     hex(certificate.signature));
}

std::optional<TeamCertificate> read_certificate(std::string_view text) {
  const auto lines = lines_of(text);
  if (!lines || lines->size() != 3) return std::nullopt;
  TeamCertificate out;
  std::string_view team, key, signature;
  if (!take_field((*lines)[0], "team", team) || !is_identifier(team)) return std::nullopt;
  if (!take_field((*lines)[1], "team-key", key)) return std::nullopt;
  if (!take_field((*lines)[2], "team-certificate", signature)) return std::nullopt;
  const auto key_bytes = from_hex<32>(key);
  const auto signature_bytes = from_hex<64>(signature);
  if (!key_bytes || !signature_bytes) return std::nullopt;
  return TeamCertificate{std::string(team), *key_bytes, *signature_bytes};
}

// The order of lines is fixed, because read_seal expects header, identifier, certificate, clients
// and then entries. Entries are written as they stand in the seal, not sorted here, so the caller
// must supply them in path order.
std::string signed_part(const Seal& seal) {
  std::string out =
      fmt::format("{}\nidentifier {}\n{}", header, seal.identifier, certificate_text(seal.certificate));
  for (const Client& client : seal.clients)
    out += fmt::format("client {} {}\n", client.identifier, client.path);
  for (const Entry& entry : seal.entries) {
    if (entry.kind == EntryKind::folder) {
      out += fmt::format("folder {} {}\n", mode_text(entry.mode), entry.path);
    } else {
      out +=
          fmt::format("file {} {} {} {}\n", mode_text(entry.mode), entry.size, hex(entry.digest), entry.path);
    }
  }
  return out;
}

std::string seal_text(const Seal& seal) {
  return fmt::format("{}signature {}\n", signed_part(seal), hex(seal.signature));
}

std::string seal_message(std::string_view signed_part) {
  return fmt::format("tarnwick seal signature 1\n{}", signed_part);
}

std::expected<Seal, std::string> read_seal(std::string_view text) {
  const auto maybe_lines = lines_of(text);
  if (!maybe_lines) return std::unexpected("the seal does not end with a line end");
  const std::vector<std::string_view>& lines = *maybe_lines;
  // Header, identifier, three certificate lines and the signature make six; the seventh is the
  // least that a manifest can hold.
  if (lines.size() < 7) return std::unexpected("the seal is cut short");
  // Client lines count towards this limit too. The subtraction cannot wrap after the check above.
  if (lines.size() - 6 > most_entries) return std::unexpected("the seal lists too much");
  if (lines[0] != header) return std::unexpected("the seal has no known header");

  Seal seal;
  std::string_view value;
  if (!take_field(lines[1], "identifier", value) || !is_identifier(value)) {
    return std::unexpected("the seal names no valid identifier");
  }
  seal.identifier = std::string(value);
  std::string certificate;
  // lines_of removed the line ends, and read_certificate insists on them.
  for (std::size_t i = 2; i < 5; ++i) certificate += fmt::format("{}\n", lines[i]);
  const auto parsed_certificate = read_certificate(certificate);
  if (!parsed_certificate) return std::unexpected("the seal's team certificate does not read");
  seal.certificate = *parsed_certificate;

  std::size_t i = 5;
  // The last line is kept for the signature, so both loops stop before it.
  const std::size_t last = lines.size() - 1;
  for (; i < last && take_field(lines[i], "client", value); ++i) {
    std::string_view identifier;
    if (!take_word(value, identifier) || !is_identifier(identifier) || !is_relative_path(value)) {
      return std::unexpected("a client line does not read");
    }
    if (seal.clients.size() == most_clients) return std::unexpected("the seal lists too many clients");
    seal.clients.push_back(Client{std::string(identifier), std::string(value)});
  }
  // A client line after the first entry ends up here and is refused as unknown, which keeps
  // clients ahead of entries.
  for (; i < last; ++i) {
    auto entry = read_entry(lines[i]);
    if (!entry) return std::unexpected(entry.error());
    // Strictly ascending order rules out duplicates, and the binary search for clients below
    // depends on it.
    if (!seal.entries.empty() && !(seal.entries.back().path < entry->path)) {
      return std::unexpected("the manifest is not sorted, or lists a path twice");
    }
    // The seal cannot list itself, as its digest would depend on its own contents.
    if (entry->path == seal_path) return std::unexpected("the manifest lists the seal itself");
    seal.entries.push_back(std::move(*entry));
  }
  if (!take_field(lines[last], "signature", value)) return std::unexpected("the seal is not signed");
  const auto signature = from_hex<64>(value);
  if (!signature) return std::unexpected("the seal's signature is not 128 hex digits");
  seal.signature = *signature;

  for (std::size_t a = 0; a < seal.clients.size(); ++a) {
    const Client& client = seal.clients[a];
    const auto found =
        std::lower_bound(seal.entries.begin(), seal.entries.end(), client.path,
                         [](const Entry& e, const std::string& path) { return e.path < path; });
    // lower_bound gives the first path not less than the client's, which may be a different one,
    // so equality is tested as well. A folder does not qualify.
    if (found == seal.entries.end() || found->path != client.path || found->kind != EntryKind::file) {
      return std::unexpected("a client is not a sealed file");
    }
    // Comparing with earlier clients alone covers each pair once. Sharing either the path or the
    // identifier is enough to refuse.
    for (std::size_t b = 0; b < a; ++b) {
      if (seal.clients[b].path == client.path || seal.clients[b].identifier == client.identifier) {
        return std::unexpected("a client is listed twice");
      }
    }
  }
  // Only the one canonical spelling of a seal is accepted, so the bytes that
  // were signed are exactly the bytes that are checked.
  if (seal_text(seal) != text) return std::unexpected("the seal is not written in its canonical form");
  return seal;
}

bool signature_holds(const Seal& seal) {
  return verify(seal.certificate.key, seal_message(signed_part(seal)), seal.signature);
}

}  // namespace code_signing
