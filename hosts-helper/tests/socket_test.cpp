// The helper's road over a real socket, with real client processes run from
// bundles sealed here under an anchor of the test's own.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "code_signing/signing_fixture.hpp"
#include "code_signing/status.hpp"
#include "hosts_core/block.hpp"
#include "hosts_helper/helper.hpp"
#include "hosts_identity_macos/anchored.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_privsep_macos/platform.hpp"
#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
namespace serve = hosts_helper_core::serve;
namespace status = code_signing::status;
using hosts_privsep_macos::platform::CacheCommand;
using hosts_privsep_macos::platform::MacPlatform;
using hosts_testing::read_file;
using hosts_testing::write_file;
using namespace signing_fixture;

// Run as it stands it is the unsealed program that must be refused; sealed_client() puts the same
// program into a bundle that is admitted.
const fs::path client_program = TEST_CLIENT_PROGRAM;
const std::string original = "127.0.0.1 localhost\n";

// The journal's texts, without time stamps.
std::vector<std::string> journal_texts(const fs::path& file) {
  std::vector<std::string> texts;
  // A journal nobody has written yet counts as no entries, not as an error.
  if (!fs::exists(file)) return texts;
  const std::string journal = read_file(file);
  std::size_t start = 0;
  while (start < journal.size()) {
    const std::size_t end = journal.find('\n', start);
    // Each entry has 21 characters ahead of its text: in a line of 44 characters, the last 23 are
    // "dropped the name caches". This relies on every line being at least that long and ended by a
    // newline.
    texts.push_back(journal.substr(start + 21, end - start - 21));
    start = end + 1;
  }
  return texts;
}

// The lines of a file another process is still writing, each ended.
std::vector<std::string> whole_lines(const fs::path& file) {
  std::vector<std::string> lines;
  const std::string text = fs::exists(file) ? read_file(file) : "";
  // A tail without its newline is left out, since the writer may be halfway through it:
  // "ready\nApp" gives only "ready".
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The whole lines of the file once it has at least `count` of them, or
// what it has after a minute.
std::vector<std::string> lines_once(const fs::path& file, std::size_t count) {
  // Running out of time is not reported here. The caller gets a shorter list and has to compare
  // its size or contents itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::vector<std::string> got = whole_lines(file);
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    got = whole_lines(file);
  }
  return got;
}

// Builds the expected file from the original text, never from the target on disk, so a comparison
// also shows that nothing of an earlier set was left behind.
std::string render(const std::vector<hosts_core::block::BlockSet>& sets) {
  return hosts_core::block::ManagedFile::read(std::string_view(original))->render(sets);
}

// The helper's serving road behind a listener on a temporary socket, with
// its target and store in the same temporary folder.
class OverTheSocket : public ::testing::Test {
 protected:
  OverTheSocket() {
    fs::create_directories(paths.target.parent_path());
    write_file(paths.target, original);
    auto shared = std::make_shared<serve::Shared>(paths);
    // As the daemon checks: each connection with what it keeps of its caller.
    serve::ConnectionCheck check = [anchor = signer.anchor_public] {
      // The outer lambda makes new KeptDigests each time it is called. The inner one holds them by
      // shared_ptr, so its copies use the same digests, and its const call operator can still pass
      // them on as a changeable object.
      return [anchor, kept = std::make_shared<hosts_identity_macos::signature::KeptDigests>()](
                 const serve::AuditToken& token) {
        return hosts_identity_macos::signature::check_caller_with_anchor(anchor, token, *kept);
      };
    };
    auto listening = hosts_transport_macos::channel::NamedListener::listen_at(
        socket, hosts_helper::peer_handler(std::move(shared), std::move(check), platform));
    // Thrown before the thread starts. The destructor does not run for a fixture whose constructor
    // threw, and a thread still joinable at that point would end the whole test program.
    if (!listening) throw std::runtime_error(listening.error());
    listener.emplace(std::move(*listening));
    // Comes last because the thread uses the listener through this, so the listener must already
    // be in place.
    serving = std::thread([this] { listener->run_until_stopped(); });
  }
  // The stop has to come before the join, which otherwise waits for run_until_stopped() without
  // end. Both have to happen before the members go, as destroying a joinable thread terminates the
  // program.
  ~OverTheSocket() override {
    listener->stop();
    serving.join();
  }

  // Seals with the fixture's signer, whose public anchor the connection check was given; that is
  // why this client is admitted. The path returned lies three levels below the bundle's own
  // folder.
  fs::path sealed_client() {
    const BundleSpec spec{"com.example.Tarnwick", "0.1.0", {{"Tarnwick", "com.example.Tarnwick"}}};
    return make_sealed(dir.path(), "Tarnwick.app", spec, signer, client_program) / "Contents/MacOS/Tarnwick";
  }
  // Puts the socket first, as the client expects, and returns only after the client has exited, so
  // the journal and the target can be compared straight afterwards.
  helper_testing::Ran ask(const fs::path& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), socket.string());
    return helper_testing::run(program, std::move(arguments));
  }
  std::vector<std::string> journal() const { return journal_texts(serve::journal_file(paths)); }

  // Declared ahead of paths, platform and socket because their initialisers use it, and members
  // are initialised in the order of declaration.
  hosts_testing::TempDir dir;
  Signer signer = Signer::make();
  hosts_helper_core::write::Paths paths{dir / "etc" / "hosts", dir / "store"};
  // The first cache command succeeds, the second does not exist.
  MacPlatform platform{false, {CacheCommand{"/bin/true", {}}, CacheCommand{dir / "no-such-program", {}}}};
  fs::path socket = dir / "helper.sock";
  std::optional<hosts_transport_macos::channel::NamedListener> listener;
  std::thread serving;
};

TEST_F(OverTheSocket, ASealedClientIsServed) {
  const fs::path client = sealed_client();
  const auto applied = ask(client, {"apply", "dev", "10.0.0.1 api.test"});
  EXPECT_EQ(applied.output, "Applied\n");
  EXPECT_EQ(read_file(paths.target),
            render({{.name = "dev", .lines = {{.text = "10.0.0.1 api.test", .on = true}}}}));
  EXPECT_EQ(ask(client, {"apply", "dev", "10.0.0.1 api.test"}).output, "Unchanged\n");
  // One working cache command is enough for Applied: the second one in the platform's list does
  // not exist.
  EXPECT_EQ(ask(client, {"flush"}).output, "Applied\n");
  // Only the flush leaves an entry; neither the apply that wrote the file nor the unchanged one
  // adds any.
  EXPECT_EQ(journal(), std::vector<std::string>{"dropped the name caches"});
}

TEST_F(OverTheSocket, RequestsUpToTheFrameLimitAreAnsweredByTheApplyLimits) {
  const fs::path client = sealed_client();
  // Twelve mebibytes of texts in lines of 64 octets, about fourteen with the
  // protocol's lengths. The size counts the name and every line end too.
  const std::size_t octets = 12 * 1024 * 1024;
  // 12 MiB is 12582912 octets, a multiple of 64, so the client makes 196608 full lines and cuts
  // none short. With 5 for the name "large" and one line end for each line, the refusal must say
  // 12779525.
  const auto ran = ask(client, {"large", std::to_string(octets)});
  EXPECT_EQ(ran.output, fmt::format("Refused\nthe request is {} octets and the limit is 1048576\n",
                                    octets + 5 + octets / 64));
  EXPECT_EQ(read_file(paths.target), original);
}

TEST_F(OverTheSocket, ProgramsThatAreNotOurSealedClientsAreRefused) {
  const fs::path client = sealed_client();
  fs::create_directories(dir / "elsewhere");
  // The copy has the same octets as the sealed program but no bundle around it, so the place it
  // runs from is what gets it refused.
  fs::copy_file(client, dir / "elsewhere" / "Tarnwick");
  struct Case {
    const char* what;
    fs::path program;
  };
  const Case cases[] = {
      {"an unsealed program", client_program},
      {"a sealed client copied out of its bundle", dir / "elsewhere" / "Tarnwick"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask(c.program, {"apply", "dev", "10.0.0.1 api.test"}).output, "empty\n") << c.what;
  }
  EXPECT_EQ(read_file(paths.target), original);
  const std::string line = fmt::format("refused to serve: NotOurProgram({})", status::not_in_a_bundle);
  // One entry for each case, both with the same status. The extra parentheses keep the comma
  // inside the braces from splitting the macro's arguments.
  EXPECT_EQ(journal(), (std::vector<std::string>{line, line}));
}

TEST_F(OverTheSocket, ACallerWhoseMessageIsRefusedIsClosedAndKeepsNoSlot) {
  // This test's own program is no sealed client: an empty frame from it, as
  // it would send one every few seconds to look busy.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying one octet less than the field holds leaves the last zero of the cleared address in
  // place, so the path stays terminated.
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The helper speaks first, with one octet as its go-ahead; the frame is sent only after that has
  // arrived.
  std::uint8_t go = 0;
  ASSERT_EQ(::recv(fd, &go, 1, 0), 1);
  const std::uint8_t empty_frame[] = {0xFE, 0, 0, 0, 0, 1};
  ASSERT_EQ(::send(fd, empty_frame, sizeof empty_frame, MSG_NOSIGNAL), 6);
  std::uint8_t reply[64];
  std::size_t got = 0;
  // Reads on until the helper closes the connection, as a single recv might return only part of
  // the reply. If the helper kept the connection open after its six octets, this would block
  // instead of reaching the check below.
  for (ssize_t now; (now = ::recv(fd, reply + got, sizeof reply - got, 0)) > 0;)
    got += static_cast<std::size_t>(now);
  ::close(fd);
  EXPECT_EQ(got, 6u) << "an empty reply, then the end of the connection";
  EXPECT_EQ(journal(), std::vector<std::string>{
                           fmt::format("refused to serve: NotOurProgram({})", status::not_in_a_bundle)});
  // Its next connection is served like any other.
  EXPECT_EQ(ask(sealed_client(), {"flush"}).output, "Applied\n");
}

TEST_F(OverTheSocket, AProcessForkedAfterConnectingCannotWriteOnItsParentsConnection) {
  const auto ran = ask(sealed_client(), {"fork"});
  // The client flushes its output before it forks, so the parent's line is not printed a second
  // time from the child's copy of the buffer. The child gets an empty reply on the very connection
  // that has just served its parent.
  EXPECT_EQ(ran.output, "parent Applied\nchild empty\n");
  EXPECT_EQ(journal(), (std::vector<std::string>{"dropped the name caches",
                                                 "refused to serve: the caller could not be identified"}));
}

TEST_F(OverTheSocket, EachMessageOfAConnectionFindsItsCallersBundleAsSealed) {
  const fs::path client = sealed_client();
  // Three steps up from the program: MacOS, Contents, then the bundle itself.
  const fs::path bundle = client.parent_path().parent_path().parent_path();
  const fs::path notes = bundle / "Contents/Resources/notes.txt";
  // Left alone long enough for the connection to keep what it hashed.
  wait_until_settled(bundle);
  const fs::path said = dir / "said";
  Running paced(client, {socket.string(), "paced", said.string()});
  std::size_t asked = 0;
  // Sends one line and waits until the file holds as many outcomes as were asked for. Since the
  // file only grows, the last line is then this message's answer, and a change made between two
  // calls falls between two messages.
  const auto flush = [&] {
    paced.say("flush\n");
    ++asked;
    const auto lines = lines_once(said, asked);
    return lines.size() < asked ? std::string("no outcome") : lines.back();
  };
  EXPECT_EQ(flush(), "Applied");
  EXPECT_EQ(flush(), "Applied");
  // Touched between two messages: hashed again, and still as sealed.
  ASSERT_EQ(::utimensat(AT_FDCWD, notes.c_str(), nullptr, 0), 0);
  EXPECT_EQ(flush(), "Applied");
  // Altered between two messages: refused, and the connection ends.
  flip_octet(notes, 0);
  EXPECT_EQ(flush(), "empty");
  const std::string dropped = "dropped the name caches";
  // Three entries for the three flushes that were applied, then the refusal. Its status is
  // contents_altered, not not_in_a_bundle, so the bundle was found and its contents were what
  // failed.
  EXPECT_EQ(journal(), (std::vector<std::string>{
                           dropped, dropped, dropped,
                           fmt::format("refused to serve: NotOurProgram({})", status::contents_altered)}));
}

TEST_F(OverTheSocket, ABundleAlteredAfterItsCallerConnectedIsRefusedAtTheFirstMessage) {
  const fs::path client = sealed_client();
  const fs::path bundle = client.parent_path().parent_path().parent_path();
  wait_until_settled(bundle);
  const fs::path said = dir / "said";
  // Looked at in full before its go-ahead, which the client waits for.
  Running ahead(client, {socket.string(), "ahead", said.string()});
  // Asserted before the bundle is altered: the client writes "ready" only once it has its
  // go-ahead, so the change surely comes after the look taken at connecting.
  ASSERT_EQ(lines_once(said, 1), std::vector<std::string>{"ready"});
  flip_octet(bundle / "Contents/Resources/notes.txt", 0);
  ahead.say("flush\n");
  EXPECT_EQ(lines_once(said, 2), (std::vector<std::string>{"ready", "empty"}));
  // The refusal is the only entry, so the flush was not carried out before the caller was turned
  // away.
  EXPECT_EQ(journal(), std::vector<std::string>{
                           fmt::format("refused to serve: NotOurProgram({})", status::contents_altered)});
}

TEST_F(OverTheSocket, TwentyClientsAlternatingTwoSetsLeaveOneWholeRender) {
  const fs::path client = sealed_client();
  constexpr int clients = 20;
  constexpr int seconds = 3;
  const auto started = std::chrono::steady_clock::now();
  // Held by pointer because Started can be neither copied nor moved.
  std::vector<std::unique_ptr<helper_testing::Started>> running;
  for (int i = 0; i < clients; ++i) {
    running.push_back(std::make_unique<helper_testing::Started>(
        client, std::vector<std::string>{socket.string(), "load", std::to_string(seconds)}));
  }
  long served = 0;
  // Every client was started before the first is waited for, so they compete for the same target.
  // Each finish() reads one client's output to its end.
  for (auto& one : running) {
    const auto ran = one->finish();
    EXPECT_EQ(ran.status, 0) << "an answer was neither Applied nor Unchanged";
    // Takes the number after the space: "served 120\n" gives 120, as stol stops at the newline.
    served += std::stol(ran.output.substr(ran.output.find(' ') + 1));
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("load: %d clients, %ld requests served in %.2f s: %.0f requests/s\n", clients, served, elapsed,
              static_cast<double>(served) / elapsed);
  EXPECT_GT(served, clients);

  // The same two sets the client's load command alternates between; they must match its lines
  // exactly.
  const std::string alpha = render(
      {{.name = "alpha",
        .lines = {{.text = "10.0.0.1 alpha.test", .on = true}, {.text = "10.0.0.2 beta.test", .on = true}}}});
  const std::string beta = render({{.name = "beta", .lines = {{.text = "10.0.1.1 gamma.test", .on = true}}}});
  const std::string final_file = read_file(paths.target);
  // Which set lands last is left to chance. A mixture of the two, or a file cut short, would equal
  // neither render.
  EXPECT_TRUE(final_file == alpha || final_file == beta) << final_file;
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(paths.target.parent_path())) {
    beside.push_back(entry.path().filename());
  }
  EXPECT_EQ(beside, std::vector<std::string>{"hosts"}) << "a temporary file was left";
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(paths.store / "backups"))
    backups.push_back(entry.path().filename());
  // The number of backups stays at ten, however many applies the clients got through.
  EXPECT_EQ(backups.size(), 10u);
  for (const auto& name : backups) EXPECT_TRUE(name.starts_with("hosts-")) << name;
  // Later applies must not replace this copy: it still holds the text from before the first one.
  EXPECT_EQ(read_file(paths.store / "before-first-apply"), original);
}

}  // namespace
