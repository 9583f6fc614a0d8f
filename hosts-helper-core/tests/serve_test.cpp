/*
 * Sends encoded requests through the helper's serve function and compares the reply bytes, the
 * target file, the store and the journal with what each request should leave behind. A Road holds
 * all that one helper keeps between requests, so requests on the same Road see each other's
 * effects, while a fresh Road starts with the original file and no store. Tests steer it by
 * changing the token, the verdict or the platform's flush result before they send. Standard error
 * is captured around requests that are refused or journalled, because those lines are echoed
 * there.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "hosts_core/block.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_helper_core/serve.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_testing/testing.hpp"

namespace hosts_helper_core::serve {
namespace {

namespace fs = std::filesystem;
using hosts_identity_macos::signature::NoSuchCode;
using hosts_identity_macos::signature::NotOurProgram;
using hosts_identity_macos::signature::Satisfied;
using hosts_ipc::Response;
using hosts_testing::read_file;
using hosts_testing::write_file;

// It has no managed block, so a first apply changes it.
const std::string original = "127.0.0.1 localhost\n::1 localhost\n";

// Writes and renames like the real platform, without owner changes, and
// drops the name caches as the test says.
class FakePlatform final : public write::Platform {
 public:
  std::expected<void, std::error_code> restore_permissions(const fs::path& path) override {
    std::error_code error;
    fs::permissions(path, fs::perms(0644), error);
    if (error) return std::unexpected(error);
    return {};
  }
  std::expected<void, std::error_code> replace(const fs::path& from, const fs::path& to) override {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) return std::unexpected(error);
    return {};
  }
  std::expected<write::Flushed, std::string> flush_name_cache() override {
    ++flushes;
    return flushed;
  }

  // Returned by each flush until a test assigns another value: Dropped, NothingThere or an error
  // text.
  std::expected<write::Flushed, std::string> flushed = write::Flushed::Dropped;
  int flushes = 0;
};

// The texts of a journal's records, without their time stamps.
std::vector<std::string> texts_of(const std::string& journal) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  // A journal that ends with a line end gives no empty last entry, because start then equals the
  // size and the loop stops.
  while (start < journal.size()) {
    const std::size_t end = journal.find('\n', start);
    // In a last line without a line end, end is npos. The count is then far larger than what is
    // left, and substr cuts it to the rest of the text.
    const std::string line = journal.substr(start, end - start);
    // "YYYY-MM-DD HH:MM:SSZ " comes first.
    texts.push_back(line.size() > 21 ? line.substr(21) : line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return texts;
}

// The helper's road with its target and store in a temporary folder.
struct Road {
  // Members are initialised in the order written: paths needs dir, and shared needs paths. Being
  // first, dir is also destroyed last, after all that refers to files in it.
  hosts_testing::TempDir dir;
  write::Paths paths{dir / "etc" / "hosts", dir / "store"};
  Shared shared{paths};
  FakePlatform platform;
  SignatureVerdict verdict = Satisfied{};
  int checks = 0;
  // It captures this, so a Road must stay where it was built and not be copied or moved. The
  // verdict is read at each call, so a test can change it between requests.
  IdentityCheck check = [this](const AuditToken&) {
    ++checks;
    return verdict;
  };
  // Holds the test process's own ids. The check above ignores the token, so what matters is
  // whether there is one: after reset() the caller counts as unidentified and the check is not
  // reached.
  std::optional<AuditToken> token =
      AuditToken{.pid = ::getpid(), .uid = ::getuid(), .gid = ::getgid(), .pidfd = 0};

  // Writes the target but makes no store, so a store found later was made by a request or by the
  // test itself.
  Road() {
    fs::create_directories(paths.target.parent_path());
    write_file(paths.target, original);
  }

  // Takes raw bytes and gives the raw reply, for payloads that do not decode and for refused
  // callers, whose reply is empty.
  Bytes serve_bytes(std::span<const std::uint8_t> payload) {
    return serve(shared, token, payload, check, platform);
  }
  // For requests that must be answered: a reply that does not decode throws and so fails the test.
  Response ask(const hosts_ipc::Request& request) {
    const Bytes reply = serve_bytes(hosts_ipc::encode_request(request));
    auto response = hosts_ipc::decode_response(reply);
    if (!response) throw std::runtime_error("the reply does not decode");
    return *response;
  }
  std::string target() const { return read_file(paths.target); }
  // A journal file that does not exist reads as no lines, so a test can expect an empty journal
  // whether or not the store was made.
  std::vector<std::string> journal() const {
    const fs::path file = journal_file(paths);
    return fs::exists(file) ? texts_of(read_file(file)) : std::vector<std::string>{};
  }
};

hosts_ipc::Apply apply_of(std::vector<hosts_ipc::WireSet> sets) {
  return hosts_ipc::Apply{std::move(sets)};
}

// This and the next request give api.test different addresses under different set names, so
// sending one after the other changes the file again. The second also has a line that is switched
// off.
const hosts_ipc::Apply one_set =
    apply_of({{.name = "dev", .lines = {{.text = "10.0.0.1 api.test", .on = true}}}});
const hosts_ipc::Apply other_set =
    apply_of({{.name = "staging",
               .lines = {{.text = "10.0.0.2 api.test", .on = true}, {.text = "# x", .on = false}}}});

// Builds the expected file with the core's own renderer, so the tests compare serve with that
// renderer and do not spell out the markup. The file passed in must have markup that reads, as the
// result of read is used without a check.
std::string render(const std::string& file, const hosts_ipc::Apply& apply) {
  std::vector<hosts_core::block::BlockSet> sets;
  for (const auto& set : apply.sets) {
    hosts_core::block::BlockSet block{.name = set.name, .lines = {}};
    for (const auto& line : set.lines) block.lines.push_back({.text = line.text, .on = line.on});
    sets.push_back(block);
  }
  return hosts_core::block::ManagedFile::read(std::string_view(file))->render(sets);
}

TEST(ServeJournal, EveryLineOfTheTableGoesWhereItBelongs) {
  struct Case {
    const char* when;
    std::function<void(Road&)> arrange;
    Bytes payload;
    std::optional<Response> answer;  // none: an empty reply
    std::string line;
    bool in_file;
  };
  const Bytes flush_request = hosts_ipc::encode_request(hosts_ipc::FlushNameCache{});
  const Bytes remove_request = hosts_ipc::encode_request(hosts_ipc::RemoveEverything{});
  // The rows follow a request on its way: the caller has no token, then a signature that fails,
  // then bytes that do not decode, then the outcomes of a flush and a removal. The first two get
  // an empty reply; from there on the caller is accepted and gets an answer.
  const Case cases[] = {
      {"no audit token", [](Road& road) { road.token.reset(); }, flush_request, std::nullopt,
       "refused to serve: the caller could not be identified", true},
      {"signature not satisfied", [](Road& road) { road.verdict = NotOurProgram{-67050}; }, flush_request,
       std::nullopt, "refused to serve: NotOurProgram(-67050)", true},
      {"no such code", [](Road& road) { road.verdict = NoSuchCode{-67068}; }, flush_request, std::nullopt,
       "refused to serve: NoSuchCode(-67068)", true},
      {"request does not decode", [](Road&) {}, Bytes{0, 1, 9}, hosts_ipc::NotUnderstood{},
       "refused to serve: the message was not understood", true},
      {"message without a payload", [](Road&) {}, Bytes{}, hosts_ipc::NotUnderstood{},
       "refused to serve: the message was not understood", true},
      {"caches dropped", [](Road&) {}, flush_request, hosts_ipc::Applied{}, "dropped the name caches", true},
      {"no cache command succeeded", [](Road& road) { road.platform.flushed = write::Flushed::NothingThere; },
       flush_request, hosts_ipc::Applied{}, "no name cache was there to drop", true},
      {"cache command could not start",
       [](Road& road) {
         // The platform's text reaches both the answer and the journal, behind the same opening
         // words.
         road.platform.flushed = std::unexpected(std::string("/usr/bin/dscacheutil: Permission denied"));
       },
       flush_request,
       hosts_helper::refused("the name cache would not drop: /usr/bin/dscacheutil: Permission denied"),
       "the name cache would not drop: /usr/bin/dscacheutil: Permission denied", true},
      {"removal failed",
       [](Road& road) {
         // A snapshot to put back, and a target that is now a link.
         fs::create_directories(road.paths.store);
         // With a snapshot there is something to restore, so the removal has to look at the target
         // and meets the link.
         write_file(road.paths.store / "before-first-apply", original);
         fs::remove(road.paths.target);
         // Nothing exists at the link's far end, yet the removal names the link. An apply to such
         // a target reports a missing file instead.
         fs::create_symlink(road.dir / "elsewhere", road.paths.target);
       },
       remove_request,
       hosts_helper::refused(
           "reading the current file: the target is a symbolic link, and following it would write elsewhere"),
       "removal stopped at reading the current file: the target is a symbolic link, and following it would "
       "write elsewhere",
       true},
  };
  for (const Case& c : cases) {
    // A new Road for each row keeps one row's journal lines and held-back refusals out of the
    // next.
    Road road;
    c.arrange(road);
    testing::internal::CaptureStderr();
    const Bytes reply = road.serve_bytes(c.payload);
    const std::string echoed = testing::internal::GetCapturedStderr();
    if (c.answer) {
      // A reply that fails to decode compares unequal to any answer, so decoding needs no check of
      // its own.
      EXPECT_EQ(hosts_ipc::decode_response(reply), *c.answer) << c.when;
    } else {
      EXPECT_TRUE(reply.empty()) << c.when;
    }
    const auto journal = road.journal();
    // The line may stand anywhere in the journal, since a request can write others beside it.
    EXPECT_NE(std::find(journal.begin(), journal.end(), c.line), journal.end()) << c.when << ": " << c.line;
    // The line end is part of the search, so the echoed line must stop where the expected text
    // stops.
    EXPECT_NE(echoed.find(c.line + "\n"), std::string::npos) << c.when << ": standard error has " << echoed;
  }
}

TEST(ServeJournal, RemovalBeginsInTheJournalAndEndsOnStandardErrorOnly) {
  Road road;
  ASSERT_EQ(road.ask(one_set), Response{hosts_ipc::Applied{}});
  // A second, different apply makes the newest backup differ from the snapshot, so the comparison
  // with the original below shows that the snapshot was the one put back.
  ASSERT_EQ(road.ask(other_set), Response{hosts_ipc::Applied{}});
  ASSERT_TRUE(fs::exists(road.paths.store / "before-first-apply"));
  // Capture starts after the two applies, so the text holds the removal's lines alone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(road.ask(hosts_ipc::RemoveEverything{}), Response{hosts_ipc::Applied{}});
  const std::string echoed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(road.target(), original) << "the file as it was before the first change";
  // The closing line comes after the store is deleted. Writing it to the journal would need the
  // store again, so it goes to standard error only.
  EXPECT_FALSE(fs::exists(road.paths.store)) << "no journal brought the store back";
  const auto lines = texts_of(echoed);
  // Two lines exactly: one before the work and one after it.
  ASSERT_EQ(lines.size(), 2u) << echoed;
  EXPECT_EQ(lines[0], "removing everything this side keeps");
  EXPECT_EQ(lines[1], "removed everything this side keeps");
  // Nothing was left to journal into, and nothing of the target's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(road.paths.target.parent_path()), fs::directory_iterator()),
            1);
}

TEST(ServeRoad, ARefusedCallerGetsAnEmptyReplyAndNothingIsReadOrDecoded) {
  // Covers both ways to be refused: no token at all, and a token whose signature check fails.
  for (const bool identified : {false, true}) {
    Road road;
    if (!identified) road.token.reset();
    road.verdict = NotOurProgram{-67050};
    // The watch reports each open and read of the target. It is set after the Road has written the
    // file, so the setup leaves no event, and it does not block, so reading it with nothing queued
    // returns -1 at once.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, road.paths.target.c_str(), IN_OPEN | IN_ACCESS), 0);
    testing::internal::CaptureStderr();
    // Bytes that would change the file, and bytes that would not decode.
    EXPECT_TRUE(road.serve_bytes(hosts_ipc::encode_request(one_set)).empty());
    // An accepted caller would get NotUnderstood for this; a refused one gets the same empty reply
    // as for good bytes.
    EXPECT_TRUE(road.serve_bytes(Bytes{0xFF}).empty());
    testing::internal::GetCapturedStderr();
    char events[4096];
    // This must come before road.target() below, which opens the file itself and would queue an
    // event.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the hosts file was opened";
    ::close(watch);
    // One check for each of the two requests when there is a token.
    EXPECT_EQ(road.checks, identified ? 2 : 0) << "without a token there is nothing to check";
    EXPECT_EQ(road.target(), original);
    const auto journal = road.journal();
    // Two refusals are well within the burst that is written in full, so both have their line.
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_TRUE(std::find(journal.begin(), journal.end(),
                          "refused to serve: the message was not understood") == journal.end());
  }
}

TEST(ServeRoad, AppliesAndThenFindsTheSameRequestUnchanged) {
  Road road;
  EXPECT_EQ(road.ask(one_set), Response{hosts_ipc::Applied{}});
  EXPECT_EQ(road.target(), render(original, one_set));
  EXPECT_EQ(read_file(road.paths.store / "before-first-apply"), original);
  // Rendering the same sets over the managed file gives the bytes already there, so the answer is
  // Unchanged and the one backup is still that of the first apply.
  EXPECT_EQ(road.ask(one_set), Response{hosts_ipc::Unchanged{}});
  EXPECT_EQ(std::distance(fs::directory_iterator(road.paths.store / "backups"), fs::directory_iterator()), 1)
      << "the unchanged apply made no backup";
  EXPECT_TRUE(road.journal().empty()) << "nothing is journalled for an apply";
}

TEST(ServeRoad, AnApplyWhoseRenderIsTheFileWritesNothing) {
  Road road;
  // The target already holds what the request would render, although this helper has not written
  // it. Unchanged thus depends on the content, not on an earlier apply.
  write_file(road.paths.target, render(original, one_set));
  const auto before = fs::last_write_time(road.paths.target);
  EXPECT_EQ(road.ask(one_set), Response{hosts_ipc::Unchanged{}});
  EXPECT_FALSE(fs::exists(road.paths.store)) << "no snapshot, backup or journal";
  EXPECT_EQ(fs::last_write_time(road.paths.target), before);
  // A count of one is the hosts file alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(road.paths.target.parent_path()), fs::directory_iterator()),
            1)
      << "no temporary file";
}

TEST(ServeRoad, ASecondOpeningMarkerAtLineTwelveIsBrokenMarkup) {
  Road road;
  std::string file;
  for (int line = 1; line <= 5; ++line)
    file += "10.0.0." + std::to_string(line) + " host" + std::to_string(line) + "\n";
  file += std::string(hosts_core::markup::opening_marker) + "\n";  // line 6
  for (int line = 7; line <= 11; ++line) file += "# note " + std::to_string(line) + "\n";
  file += std::string(hosts_core::markup::opening_marker) + "\n";  // line 12
  file += std::string(hosts_core::markup::closing_marker) + "\n";
  write_file(road.paths.target, file);
  EXPECT_EQ(road.ask(one_set),
            hosts_helper::refused("the file's markup is broken at line 12: a second opening marker"));
  EXPECT_EQ(road.target(), file);
  // The markup is judged before the store is touched, so a refusal here leaves no snapshot.
  EXPECT_FALSE(fs::exists(road.paths.store));
}

TEST(ServeRoad, RefusalsOfTheChecksAndOfReadingTheFile) {
  {
    Road road;
    // An address with no host name after it, on a line that is switched on.
    const auto bad = apply_of({{.name = "dev", .lines = {{.text = "127.0.0.1", .on = true}}}});
    const auto answer = road.ask(bad);
    ASSERT_TRUE(std::holds_alternative<hosts_ipc::Refused>(answer));
    const auto& issues = std::get<hosts_ipc::Refused>(answer).issues;
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].set_index, 0u);
    EXPECT_EQ(issues[0].line_number, 1u);
    EXPECT_EQ(road.target(), original);
  }
  {
    Road road;
    fs::remove(road.paths.target);
    EXPECT_EQ(road.ask(one_set),
              hosts_helper::refused("reading the current file: No such file or directory"));
    // A missing target is refused, not created.
    EXPECT_FALSE(fs::exists(road.paths.target));
  }
  {
    Road road;
    fs::remove(road.paths.target);
    // No process has the other end open, so an ordinary blocking open for reading would wait here
    // without end.
    ASSERT_EQ(::mkfifo(road.paths.target.c_str(), 0644), 0);
    EXPECT_EQ(road.ask(one_set),
              hosts_helper::refused("reading the current file: the target is not a regular file"))
        << "a FIFO must not block the helper";
  }
}

TEST(ServeRoad, AnApplyToALinkedTargetIsRefusedForWhatReadingItFindsFirst) {
  const std::string broken = std::string(hosts_core::markup::closing_marker) + "\n";
  struct Case {
    const char* when;
    std::optional<std::string> elsewhere;  // what the link leads to, when anything
    Response answer;
  };
  // The file behind the link is read and its markup judged before the link itself is refused.
  // Broken markup or a missing file is therefore what the caller hears of, and the link is named
  // only when the content reads well.
  const std::vector<Case> cases = {
      {"a file", original,
       hosts_helper::refused("reading the current file: the target is a symbolic link, and following it "
                             "would write elsewhere")},
      {"broken markup", broken,
       hosts_helper::refused("the file's markup is broken at line 1: a closing marker with no opening one")},
      {"nothing", std::nullopt, hosts_helper::refused("reading the current file: No such file or directory")},
  };
  for (const auto& c : cases) {
    Road road;
    fs::remove(road.paths.target);
    // Without this file the link points at nothing, which is the third case.
    if (c.elsewhere) write_file(road.dir / "elsewhere", *c.elsewhere);
    fs::create_symlink(road.dir / "elsewhere", road.paths.target);
    EXPECT_EQ(road.ask(one_set), c.answer) << c.when;
    // The link must still be a link: a rename over it would have put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(road.paths.target)) << c.when;
    if (c.elsewhere) {
      EXPECT_EQ(read_file(road.dir / "elsewhere"), *c.elsewhere) << c.when;
    }
    EXPECT_FALSE(fs::exists(road.paths.store)) << c.when;
  }
}

TEST(ServeRoad, ARequestAfterOneThatDiedHoldingTheLockEndsTheProcess) {
  Road road;
  // Set by hand, this stands for a request that ended without clearing it. EXPECT_DEATH sends the
  // next request in a child process, so the test program itself goes on, and it matches the
  // child's standard error.
  road.shared.serving = true;
  EXPECT_DEATH(road.ask(hosts_ipc::FlushNameCache{}), "a previous request panicked");
}

TEST(ServeRoad, ARefusalTooLargeForOneAnswerKeepsWhatFitsAndCountsTheRest) {
  // Each issue takes 42 octets: its numbers, its length, its reason.
  const auto issue = [](std::uint32_t line) {
    return hosts_ipc::Issue{.set_index = 1, .line_number = line, .reason = std::string(30, 'x')};
  };
  // Five issues take 5 x 42 = 210 octets besides what the answer itself needs.
  const hosts_ipc::Refused five{{issue(1), issue(2), issue(3), issue(4), issue(5)}};
  const std::size_t whole = hosts_ipc::encode_response(five).size();
  // The limit is inclusive: an answer of exactly that size is not shortened.
  EXPECT_EQ(fitted(five, whole), Response{five}) << "an answer that fits is left alone";
  // Only a refusal has issues to drop, so Applied comes back as it is even with a limit of 0.
  EXPECT_EQ(fitted(hosts_ipc::Applied{}, 0), Response{hosts_ipc::Applied{}});

  // These 27 characters make an issue of 12 + 27 = 39 octets. Two issues and the closing one take
  // 42 + 42 + 39 = 123, and the room for the closing one must be set aside before the others are
  // fitted in.
  const std::string closing = "3 more issues were left out";
  const Response two_and_closing{hosts_ipc::Refused{
      {issue(1), issue(2), hosts_ipc::Issue{.set_index = 0, .line_number = 0, .reason = closing}}}};
  const std::size_t needed = hosts_ipc::encode_response(two_and_closing).size();
  EXPECT_EQ(fitted(five, needed), two_and_closing);
  EXPECT_LE(hosts_ipc::encode_response(fitted(five, needed)).size(), needed);
  // One octet less leaves room for one issue only.
  const auto one = std::get<hosts_ipc::Refused>(fitted(five, needed - 1)).issues;
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1].reason, "4 more issues were left out");
}

TEST(ServeRoad, ARequestWhoseIssuesOutgrowAnAnswerIsAnsweredWithinIt) {
  // 300,000 switched-on lines "x" pass the size limit and are each refused:
  // about 18 MB of issues.
  Road road;
  const Bytes request = hosts_ipc::encode_request(apply_of(
      {{.name = "big", .lines = std::vector<hosts_ipc::WireLine>(300'000, {.text = "x", .on = true})}}));
  const Bytes reply = road.serve_bytes(request);
  EXPECT_LE(reply.size(), largest_answer_octets);
  const auto answer = hosts_ipc::decode_response(reply);
  ASSERT_TRUE(answer && std::holds_alternative<hosts_ipc::Refused>(*answer));
  const auto& issues = std::get<hosts_ipc::Refused>(*answer).issues;
  ASSERT_GT(issues.size(), 2u);
  EXPECT_EQ(issues.front().line_number, 1u);
  EXPECT_EQ(issues[issues.size() - 2].line_number, issues.size() - 1) << "the kept issues stay in order";
  EXPECT_EQ(issues.back().reason, fmt::format("{} more issues were left out", 300'000 - (issues.size() - 1)));
  EXPECT_EQ(road.target(), original);
}

TEST(ServeJournal, AFloodOfRefusalsIsHeldBackAndCounted) {
  Road road;
  road.verdict = NotOurProgram{-67050};
  constexpr int refusals = 500;
  testing::internal::CaptureStderr();
  // The time the flood takes decides how many lines may be written, so it is measured and not
  // assumed.
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < refusals; ++i) road.serve_bytes(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  testing::internal::GetCapturedStderr();
  // Holding back concerns the journal alone; it does not let a caller skip the identity check.
  EXPECT_EQ(road.checks, refusals) << "every caller is still checked";

  // A burst of 20, then one line a second, each after the count of those left out.
  int written = 0;
  long counted = 0;
  for (const std::string& line : road.journal()) {
    if (line == "refused to serve: NotOurProgram(-67050)") {
      ++written;
    } else {
      // A line that is not the refusal must be a count: "12 more refusals to serve were left out"
      // splits at its first space into 12 and the fixed text.
      const auto space = line.find(' ');
      ASSERT_EQ(line.substr(space), " more refusals to serve were left out") << line;
      counted += std::stol(line.substr(0, space));
    }
  }
  EXPECT_GE(written, 20);
  // The seconds are cut to a whole number, so one more is allowed: after 2.7 seconds the bound is
  // 20 + 2 + 1 = 23.
  EXPECT_LE(written, 20 + seconds.count() + 1);
  // Not an equality, because refusals held back last may not have been counted yet when the
  // journal is read. More than 500 would mean that some were counted twice.
  EXPECT_LE(written + counted, refusals);
}

TEST(ServeJournal, ARareRefusalIsNotHiddenBehindAFloodOfAnother) {
  Road road;
  testing::internal::CaptureStderr();
  const auto flood = [&] {
    road.verdict = NotOurProgram{-68003};
    // 300 is far above the burst of 20, so the flood's allowance is used up when the other refusal
    // arrives.
    for (int i = 0; i < 300; ++i) road.serve_bytes(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
  };
  flood();
  road.verdict = NotOurProgram{-68014};
  road.serve_bytes(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
  flood();
  testing::internal::GetCapturedStderr();
  const auto lines = road.journal();
  // The two refusals differ only in their code, yet the flood must not use up the allowance of the
  // other one. Its single line is written at once and not folded into a count.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "refused to serve: NotOurProgram(-68014)"), 1) << lines.size();
}

TEST(ServeJournal, WhatWasLeftOutIsCountedAfterAQuietSecond) {
  Road road;
  road.verdict = NotOurProgram{-67050};
  testing::internal::CaptureStderr();
  // Twenty are written and five held back, which gives the 5 in the text searched for below.
  for (int i = 0; i < 25; ++i) road.serve_bytes(hosts_ipc::encode_request(hosts_ipc::FlushNameCache{}));
  // No refusal comes after the flood; its tail is counted all the same.
  bool counted = false;
  // No request is sent while waiting, so the count must be written without one. The loop looks
  // every 50 ms, up to 100 times, and ends early when the line is there.
  for (int waited = 0; waited < 100 && !counted; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto lines = road.journal();
    counted = std::find(lines.begin(), lines.end(), "5 more refusals to serve were left out") != lines.end();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(counted);
}

TEST(ServeRoad, RefusedHasTheSingleIssueAtTheWholeRequest) {
  const hosts_ipc::Issue whole{.set_index = 0, .line_number = 0, .reason = "x"};
  EXPECT_EQ(hosts_helper::refused("x"), Response{hosts_ipc::Refused{{whole}}});
}

}  // namespace
}  // namespace hosts_helper_core::serve
