#pragma once
// One check's use of the digests kept for its pinned process: the ones it may
// take, and the ones it leaves for the next check (see code_signing/kept.hpp).

#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <vector>

#include "code_signing/audit_token.hpp"
#include "code_signing/kept.hpp"
#include "digest_file.hpp"

namespace code_signing {

class Keeping {
 public:
  // Starts the check's clock and takes what was kept, which is left empty
  // until the check passes. Digests kept for another pin are dropped.
  Keeping(KeptDigests& kept, const AuditToken& token);
  Keeping(const Keeping&) = delete;
  Keeping& operator=(const Keeping&) = delete;

  // The digest of an open file: the kept one while the file is the one that
  // was hashed, otherwise hashed now, and kept for the next check when it
  // may be. With `text`, always read (as `digest_file`) and never kept.
  std::expected<DigestedFile, std::int32_t> digest(int fd, std::string* text, std::uint64_t keep_at_most);

  // Whether nothing was kept for this check to take: every file is hashed.
  bool offers_nothing() const { return offered_.empty(); }

  // Once the check has passed: what it hashed or took stands for the next.
  // A check that did not pass keeps nothing.
  void passed();

 private:
  KeptDigests& kept_;
  timespec started_{};
  std::vector<KeptFile> offered_;
  std::mutex next_lock_;  // files are digested side by side
  std::vector<KeptFile> next_;
};

}  // namespace code_signing
