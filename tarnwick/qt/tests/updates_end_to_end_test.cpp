// The update threads on the toolkit's event loop, and the settings window's
// update row end to end: the real window, the real threads, the HTTPS
// fetcher against a loopback server, and bundles sealed with this build's
// team key so that the real judge admits them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdlib>
#include <latch>

#include "code_signing/keys.hpp"
#include "code_signing/seal.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "hosts_ui_qt/settings.hpp"
#include "hosts_ui_qt_testing/offscreen.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/mine.hpp"
#include "hosts_update/testing/bundles.hpp"
#include "hosts_update/testing/tls_server.hpp"
#include "tarnwick/settings_shell.hpp"
#include "tarnwick_qt/native_window.hpp"
#include "tarnwick_qt/updates_poster.hpp"
#include "tarnwick_testing/scripted_helper.hpp"
#include "tarnwick_testing/updates_fakes.hpp"

namespace tarnwick_qt {
namespace {

namespace fs = std::filesystem;

// The one application object of the run, made by main below.
void application() {
  // A failed ASSERT leaves just this function, not the test that called it; the failure is still
  // recorded.
  ASSERT_NE(QCoreApplication::instance(), nullptr);
}

// Serves the event loop until the condition holds; false when it did not
// within a generous bound, which only keeps a broken test from hanging.
template <typename Condition>
bool serve_until(Condition condition) {
  // Measures elapsed time, so the bound of 60 seconds starts with the call. A condition that
  // already holds returns true without serving a single event.
  QElapsedTimer since;
  since.start();
  while (!condition()) {
    if (since.elapsed() > 60'000) return false;
    // Handles what is pending, for at most about 20 milliseconds, and then the condition is looked
    // at again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(UiLoopPoster, WorkPostedFromAnotherThreadRunsOnTheLoopsThread) {
  application();
  const tarnwick::Post post = ui_loop_poster();
  std::thread::id ran_on;
  // The thread is joined before the loop is served, so posting must queue the work and return. If
  // it waited for the work to run, the join would never end.
  std::thread([&] { EXPECT_TRUE(post([&] { ran_on = std::this_thread::get_id(); })); }).join();
  // A default id stands for no thread, which makes it the sign that the work has not run yet.
  ASSERT_TRUE(serve_until([&] { return ran_on != std::thread::id(); }));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(UiLoopPoster, APostAfterTheLoopEndedRunsNothing) {
  application();
  const tarnwick::Post post = ui_loop_poster();
  bool ran = false;
  // Quitting has to come from within the loop, since a quit before exec() would have no effect.
  // The timer fires as soon as the loop runs and ends it at once.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  EXPECT_FALSE(post([&] { ran = true; }));
  // Gives work that was queued in spite of the refusal its chance to run, so that the check below
  // would notice it.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(UpdateThreads, WhileTheCheckWaitsOnTheFetcherTheLoopKeepsServing) {
  application();
  const hosts_testing::TempHome home;
  auto script = std::make_shared<tarnwick_testing::ScriptedFetch::Script>();
  // Keeps the scripted fetcher waiting until it is counted down. The script holds a bare pointer
  // to it, so the latch must outlive the check; the last wait of the test sees to that.
  std::latch hold(1);
  script->hold = &hold;
  script->texts.push_back(
      std::string("version = \"9.0.0\"\narchive = \"https://updates.tarnwick.example/9.zip\"\n"));
  auto updates = std::make_shared<tarnwick::UpdatesSlot>();
  // The seams of the update threads: how work gets back to the loop, what fetches, where the
  // running program lies, and the registration of the helper.
  tarnwick::Updating updating{ui_loop_poster(),
                              [script] { return std::make_unique<tarnwick_testing::ScriptedFetch>(script); },
                              []() -> std::expected<fs::path, std::string> { return fs::path("/usr/bin/x"); },
                              tarnwick_testing::ScriptedRegistration{}.seam()};
  auto window = hosts_ui_qt::make_settings();
  ASSERT_TRUE(window) << window.error().text;
  tarnwick::ask_about_updates(updates, hosts_ui::window::as_weak(*window), updating);
  // From here on the check is known to be inside the fetcher, so the ticks below are counted while
  // it waits and not before it began.
  ASSERT_TRUE(script->wait_for_ask());

  // Five ticks of a one-millisecond timer can be counted only if the loop is being served while
  // the fetcher is held. The row still says nothing, because the check has no answer yet.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  EXPECT_TRUE(serve_until([&] { return ticks >= 5; })) << "the loop is not kept waiting";
  EXPECT_TRUE(updates->one_at_a_time.running());
  EXPECT_EQ((*window)->get_updates_said(), "");

  hold.count_down();
  // The answer reaches the window as work posted to this loop, so the loop must be served for the
  // text to appear.
  ASSERT_TRUE(serve_until([&] { return !(*window)->get_updates_said().empty(); }));
  EXPECT_EQ((*window)->get_updates_said(), "This is the newest version");
  // The latch and the seams are locals; the check has to be over before they go.
  ASSERT_TRUE(serve_until([&] { return !updates->one_at_a_time.running(); }));
}

// Sealed as the product: the application and the tool as clients, with the
// team key of this build.
void seal_as_the_build_would(const fs::path& bundle) {
  auto key = code_signing::read_private_key(BUILD_TEAM_KEY);
  auto certificate = code_signing::read_certificate(hosts_testing::read_file(BUILD_TEAM_CERTIFICATE));
  // A failure here ends this function alone. The caller goes on with an unsealed bundle, and its
  // later checks fail as well.
  ASSERT_TRUE(key && certificate) << "the build's signing material cannot be read";
  const std::string application(hosts_identity_macos::identity::application_identifier);
  const std::string tool(hosts_identity_macos::identity::tool_identifier);
  const code_signing::SealRequest request{
      application, {{application, "Contents/MacOS/Tarnwick"}}, *key, *certificate};
  const auto sealed = code_signing::seal_bundle(bundle, request);
  ASSERT_TRUE(sealed) << sealed.error();
}

// Gives null when the window is not one of the toolkit's, so a caller that needs the window itself
// checks the result first.
QQuickWindow* quick_of(hosts_ui::window::SettingsWindow& window) {
  auto* platform = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&window.window());
  return platform ? platform->quick_window() : nullptr;
}

// Walks the whole way from version 0.1.0 to 0.2.0: check, offer, download, judgement, swap and
// registration, driven through the same window methods as the buttons use.
TEST(SettingsUpdates, CheckNowShowsTheOfferAndInstallReplacesTheBundle) {
  application();
  hosts_update::fetch::prepare();
  const hosts_testing::TempHome home;
  const fs::path dir = home.path();
  const fs::path bundle = dir / "Applications/Tarnwick.app";
  const fs::path offered = dir / "offered/Tarnwick.app";
  ::umask(022);
  // The mask set above fixes the rights of the files made from here on, whatever mask the tester's
  // shell has. Both bundles are sealed with the same key, so they differ in version and content
  // but not in who sealed them.
  hosts_update_testing::make_bundle(bundle, "0.1.0", "application 0.1.0");
  seal_as_the_build_would(bundle);
  hosts_update_testing::make_bundle(offered, "0.2.0", "application 0.2.0");
  seal_as_the_build_would(offered);
  // Packed after sealing, so that the seal travels inside the archive.
  hosts_update_testing::zip_folder(offered, dir / "served.zip");
  const std::string archive = hosts_testing::read_file(dir / "served.zip");

  const std::string host(hosts_update::check::feed_host);
  // The certificate is made for the feed's real host name. The fetcher can then check the name as
  // usual although the server is on the loopback address.
  const auto authority = hosts_update_testing::make_authority({host});
  hosts_testing::write_file(dir / "authority.pem", authority.authority_pem);
  // Answers two paths, the feed and the archive it names, and 404 for the rest, so a request for a
  // wrong address fails instead of going unnoticed.
  hosts_update_testing::TlsServer server{authority, [&](const std::string& path) {
                                           hosts_update_testing::Reply reply;
                                           if (path == hosts_update::check::feed_path) {
                                             reply.body = "version = \"0.2.0\"\narchive = \"https://" + host +
                                                          "/Tarnwick-0.2.0.zip\"\n";
                                           } else if (path == "/Tarnwick-0.2.0.zip") {
                                             reply.body = archive;
                                           } else {
                                             reply.status = 404;
                                           }
                                           return reply;
                                         }};

  tarnwick_testing::ScriptedRegistration registration;
  // Starts from the real system and replaces the parts that follow; what is not replaced stays
  // real.
  tarnwick::SettingsSystem system = tarnwick::SettingsSystem::of_the_system();
  system.make = [] { return hosts_ui_qt::make_settings(); };
  system.system_is_dark = [] { return false; };
  system.bring_forward = [](hosts_ui::window::SettingsWindow& window) {
    QtNativeWindow(quick_of(window)).bring_forward();
  };
  system.leave = [] { FAIL() << "nothing was removed, so closing must not end the run"; };
  system.updating = {
      ui_loop_poster(),
      [&] {
        // Trusts the test's own authority and sends connections for the feed's host at port 443 to
        // the loopback port. The addresses in the feed can thus stay ordinary https ones without a
        // port.
        hosts_update::fetch::Options options;
        options.authorities = dir / "authority.pem";
        options.routes = {{host, 443, "127.0.0.1", server.port()}};
        return std::make_unique<hosts_update::fetch::Wire>(options);
      },
      [&]() -> std::expected<fs::path, std::string> { return bundle / "Contents/MacOS/Tarnwick"; },
      registration.seam()};

  auto slot = std::make_shared<tarnwick::SettingsSlot>();
  auto helper = std::make_shared<tarnwick_testing::ScriptedHelper>();
  auto client =
      std::make_shared<tarnwick::Client>(tarnwick::Client{{}, tarnwick::Channel{helper}, {true, true}});
  auto updates = std::make_shared<tarnwick::UpdatesSlot>();
  tarnwick::open_settings(slot, client, updates, system);
  const auto window = tarnwick::settings_window_of(*slot);
  ASSERT_TRUE(window);
  QQuickWindow* quick = quick_of(*window);
  ASSERT_TRUE(quick);
  EXPECT_EQ(window->get_version_said(), "You have 0.1.0");

  // "Check now", as the button sends it.
  ASSERT_TRUE(QMetaObject::invokeMethod(quick, "check_now"));
  EXPECT_EQ(quick->property("updates_said").toString().toStdString(), "Checking\u2026");
  ASSERT_TRUE(serve_until([&] { return window->get_updates_offered(); })) << window->get_updates_said();
  // Read from the window's property and not through the getter, to show that the text has reached
  // the drawn window.
  EXPECT_EQ(quick->property("updates_said").toString().toStdString(), "Version 0.2.0 is available");
  // One request, the feed: the archive is not fetched before the person asks for the install.
  EXPECT_EQ(server.requests(), 1);

  // Kept for a person to look at, once the switches have slid to where
  // they were set.
  QElapsedTimer settling;
  settling.start();
  // Used as a pause that keeps serving the loop, so that animations go on; a plain sleep would
  // freeze them. The result does not matter here.
  serve_until([&] { return settling.elapsed() > 600; });
  QDir().mkpath(TEST_PICTURES);
  EXPECT_TRUE(quick->grabWindow().save(TEST_PICTURES "/settings-after-check.png"));

  // "Install", as the button now reads.
  ASSERT_TRUE(QMetaObject::invokeMethod(quick, "install_now"));
  EXPECT_EQ(window->get_updates_said(), "Installing\u2026");
  // The offer going away says that the attempt is over, not how it went; the text compared next
  // tells that.
  ASSERT_TRUE(serve_until([&] { return !window->get_updates_offered(); })) << window->get_updates_said();
  EXPECT_EQ(
      window->get_updates_said(),
      "Version 0.2.0 is installed \u2014 this window is still the old one until you quit and start it again");
  EXPECT_EQ(hosts_update::mine::bundle_version_of(bundle / "Contents/MacOS/Tarnwick"), "0.2.0");
  // The bundle must equal the offered one as a whole, so neither a file of the old version nor one
  // missing from the new can slip through.
  EXPECT_EQ(hosts_update_testing::snapshot(bundle), hosts_update_testing::snapshot(offered));
  EXPECT_EQ(registration.registered, 1) << "the helper was registered again after the swap";
  const std::string journal = hosts_testing::read_file(hosts_paths::journal_file());
  // The "Z " is the end of the stamp and the newline the end of the line, so the text between them
  // is matched in full.
  EXPECT_NE(journal.find("Z installing \"0.2.0\" over " + bundle.string() + "\n"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Z the downloaded package: Satisfied\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Z the update went: success\n"), std::string::npos) << journal;
  // The fetcher and the server's replies use locals of this test by reference, so the update
  // thread must have finished before they are destroyed.
  ASSERT_TRUE(serve_until([&] { return !updates->one_at_a_time.running(); }));
  // The window of the old version can still be shown after its bundle has been replaced underneath
  // it.
  EXPECT_TRUE(window->show().has_value());
}

// A copy of 0.2.0 in a temporary home, a loopback feed that offers 0.3.0
// with an archive of a bundle sealed as the build seals, and the settings
// window opened on them with the real update threads.
class Offering {
 public:
  // `holds` is the version inside the archive, while the feed names 0.3.0 whatever it is. A test
  // can so make the package disagree with its announcement.
  explicit Offering(std::string_view holds) {
    ::umask(022);
    make_programs(bundle, "0.2.0");
    seal_as_the_build_would(bundle);
    make_programs(offered, holds);
    seal_as_the_build_would(offered);
    hosts_update_testing::zip_folder(offered, home.path() / "served.zip");
    // The server already exists at this point, being a member, but nothing asks it before `open`,
    // so the archive is in place for the first request.
    archive = hosts_testing::read_file(home.path() / "served.zip");
    hosts_testing::write_file(home.path() / "authority.pem", authority.authority_pem);

    system.make = [] { return hosts_ui_qt::make_settings(); };
    system.system_is_dark = [] { return false; };
    system.bring_forward = [](hosts_ui::window::SettingsWindow&) {};
    system.leave = [] { ADD_FAILURE() << "nothing was removed, so closing must not end the run"; };
    system.updating = {ui_loop_poster(),
                       [this] {
                         hosts_update::fetch::Options options;
                         options.authorities = home.path() / "authority.pem";
                         options.routes = {{host, 443, "127.0.0.1", server.port()}};
                         return std::make_unique<hosts_update::fetch::Wire>(options);
                       },
                       // Learned once, as the program learns its own place at start.
                       [this]() -> std::expected<fs::path, std::string> { return programs() / "Tarnwick"; },
                       registration.seam()};
  }

  fs::path programs() const { return bundle / "Contents/MacOS"; }

  // Takes the window back out of the slot. The caller's pointer shares it, so a test that wants to
  // see it closed has to let go of its own first.
  std::shared_ptr<hosts_ui::window::SettingsWindow> open() {
    tarnwick::open_settings(slot, client, updates, system);
    return tarnwick::settings_window_of(*slot);
  }

  // "Check now", then "Install" once it is offered; the window's last word.
  std::string check_and_install(hosts_ui::window::SettingsWindow& window) {
    QQuickWindow* quick = quick_of(window);
    EXPECT_TRUE(QMetaObject::invokeMethod(quick, "check_now"));
    EXPECT_TRUE(serve_until([&] { return window.get_updates_offered(); })) << window.get_updates_said();
    EXPECT_EQ(window.get_updates_said(), "Version 0.3.0 is available");
    EXPECT_TRUE(QMetaObject::invokeMethod(quick, "install_now"));
    EXPECT_TRUE(serve_until([&] { return !window.get_updates_offered(); })) << window.get_updates_said();
    // The offer can go before the thread has ended; waiting for both leaves nothing running when
    // the caller looks at the files.
    EXPECT_TRUE(serve_until([&] { return !updates->one_at_a_time.running(); }));
    return window.get_updates_said();
  }

  hosts_testing::TempHome home;
  fs::path bundle = home.path() / "Applications/Tarnwick.app";
  fs::path offered = home.path() / "offered/Tarnwick.app";
  tarnwick_testing::ScriptedRegistration registration;
  tarnwick::SettingsSystem system = tarnwick::SettingsSystem::of_the_system();
  std::shared_ptr<tarnwick::SettingsSlot> slot = std::make_shared<tarnwick::SettingsSlot>();
  std::shared_ptr<tarnwick::Client> client = std::make_shared<tarnwick::Client>(tarnwick::Client{
      {}, tarnwick::Channel{std::make_shared<tarnwick_testing::ScriptedHelper>()}, {false, false}});
  std::shared_ptr<tarnwick::UpdatesSlot> updates = std::make_shared<tarnwick::UpdatesSlot>();

 private:
  // The application and, beside it, a command-line tool that runs.
  static void make_programs(const fs::path& bundle, std::string_view version) {
    // Both programs are shell scripts, so they can really be started. The tool ends with 0 for the
    // word "help" and with 9 otherwise, which shows a caller whether its arguments arrived.
    hosts_update_testing::make_bundle(bundle, version, "#!/bin/sh\nexit 0\n");
    hosts_testing::write_file(bundle / "Contents/MacOS/tarnwick-cli",
                              "#!/bin/sh\n[ \"$1\" = help ] && exit 0\nexit 9\n");
    // Made executable before the bundle is sealed and packed, so that the installed copy can be
    // run from the launcher.
    fs::permissions(bundle / "Contents/MacOS/tarnwick-cli", fs::perms(0755));
  }

  hosts_update_testing::Reply serve(const std::string& path) const {
    hosts_update_testing::Reply reply;
    if (path == hosts_update::check::feed_path) {
      reply.body = "version = \"0.3.0\"\narchive = \"https://" + host + "/Tarnwick-0.3.0.zip\"\n";
    } else if (path == "/Tarnwick-0.3.0.zip") {
      reply.body = archive;
    } else {
      reply.status = 404;
    }
    return reply;
  }

  // The order of these members matters: the authority is made from the host, and the server from
  // the authority. The server comes last and is therefore destroyed first, while the host and the
  // archive that `serve` reads still exist.
  const std::string host{hosts_update::check::feed_host};
  std::string archive;
  hosts_update_testing::Authority authority = hosts_update_testing::make_authority({host});
  hosts_update_testing::TlsServer server{authority, [this](const std::string& path) { return serve(path); }};
};

// The running version is 0.2.0 and the feed offers 0.3.0. A correctly sealed package that holds
// 0.1.0, older, or 0.2.0, the same, is turned down; the one that holds 0.3.0 goes in.
TEST(SettingsUpdates, OnlyTheOfferedVersionNewerThanTheRunningOneReplacesTheBundle) {
  application();
  hosts_update::fetch::prepare();
  for (const std::string_view holds : {"0.1.0", "0.2.0", "0.3.0"}) {
    SCOPED_TRACE(holds);
    Offering offering(holds);
    // Taken before the window is opened, to prove after a refusal that the bundle was not touched.
    const auto before = hosts_update_testing::snapshot(offering.bundle);
    const auto window = offering.open();
    ASSERT_TRUE(window);
    const std::string said = offering.check_and_install(*window);
    const std::string journal = hosts_testing::read_file(hosts_paths::journal_file());
    // The journal names the version found in the package in all three cases, also where the
    // package is refused afterwards. The match ends at the closing quote and leaves open what
    // follows on the line.
    EXPECT_NE(journal.find("Z the downloaded package holds \"" + std::string(holds) + "\""), std::string::npos)
        << journal;
    if (holds == "0.3.0") {
      EXPECT_EQ(said,
                "Version 0.3.0 is installed \u2014 this window is still the old one until you quit and start it "
                "again");
      EXPECT_EQ(hosts_update_testing::snapshot(offering.bundle), hosts_update_testing::snapshot(offering.offered));
    } else {
      // Both refusals give the same words, so the journal line above is what tells the older
      // package from the equal one.
      EXPECT_EQ(said, "What arrived was not this product, so nothing was replaced");
      EXPECT_EQ(hosts_update_testing::snapshot(offering.bundle), before) << "every file of the bundle as it was";
      EXPECT_NE(journal.find("Z the update went: NotOurPackage\n"), std::string::npos) << journal;
      // Without a swap there is no reason to register the helper again.
      EXPECT_EQ(offering.registration.registered, 0);
    }
  }
}

// The same run installs the update and then the command: the launcher starts
// the tool of the bundle now at the path this run started from.
TEST(SettingsUpdates, AfterAnInstallTheCommandLineInstallRunsTheNewBundlesTool) {
  application();
  hosts_update::fetch::prepare();
  Offering offering("0.3.0");
  // Fixes the shell and the search path, so that the outcome does not hang on the tester's own.
  const hosts_testing::ScopedEnv shell("SHELL", "/bin/bash");
  const hosts_testing::ScopedEnv path("PATH", "/usr/bin:/bin");
  auto window = offering.open();
  ASSERT_TRUE(window);
  // rfind with position 0 looks at the very start of the text, so this asks whether it begins with
  // these words; what comes after them is left open here and in the checks below.
  ASSERT_EQ(offering.check_and_install(*window).rfind("Version 0.3.0 is installed", 0), 0u);

  ASSERT_TRUE(QMetaObject::invokeMethod(quick_of(*window), "install_command_line"));
  const fs::path launcher = offering.home.path() / ".local/bin/tarnwick";
  EXPECT_EQ(window->get_command_line_said().rfind("Installed the command at " + launcher.string() + ".", 0), 0u)
      << window->get_command_line_said();
  const std::string script = hosts_testing::read_file(launcher);
  // The launcher names the tool by its full path in the bundle. That path stays the same across
  // the swap, so the launcher reaches the new version's tool.
  EXPECT_NE(script.find("exec '" + (offering.programs() / "tarnwick-cli").string() + "'"), std::string::npos)
      << script;
  const std::string run = "'" + launcher.string() + "' help";
  // A status of 0 needs both a tool that can be started and a launcher that hands "help" on to it;
  // without the word the tool would end with 9.
  EXPECT_EQ(std::system(run.c_str()), 0) << script;

  // Opened again, the window names the version now at that path.
  window.reset();
  ASSERT_TRUE(tarnwick::settings_window_of(*offering.slot));
  QQuickWindow* quick = quick_of(*tarnwick::settings_window_of(*offering.slot));
  quick->close();
  // Closing empties the slot at once, without the loop being served, and must not call `leave`,
  // which would record a failure.
  ASSERT_FALSE(tarnwick::settings_window_of(*offering.slot));
  // With the slot empty this makes a new window, which reads the version anew: 0.3.0, where the
  // bundle held 0.2.0 when the first window was opened.
  window = offering.open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->get_version_said(), "You have 0.3.0");
}

}  // namespace
}  // namespace tarnwick_qt

// The application object must go before the toolkit's own statics do, so it
// lives in main; listing the tests, as the build does, needs none.
int main(int argc, char** argv) {
  // Takes the test framework's own options out of the arguments before the toolkit sees them.
  testing::InitGoogleTest(&argc, argv);
  // Has to come before the application object, whose constructor settles the platform.
  hosts_ui_qt::testing::draw_offscreen();
  std::unique_ptr<QGuiApplication> application;
  if (!GTEST_FLAG_GET(list_tests)) application = std::make_unique<QGuiApplication>(argc, argv);
  const int status = RUN_ALL_TESTS();
  // The windows the tests let go are deleted later, which is now.
  if (application) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The application object is destroyed on the way out of main, after the deferred deletions
  // above, which still need it.
  return status;
}
