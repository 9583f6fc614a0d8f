// The three previews in this process over the real markup on the offscreen
// platform: each window in either look where it should stand, a picture of
// it kept for a person to look at, the run ending with status 0 once it is
// closed, and a press and the editor's edits on the sample sets through the
// markup's own signals writing nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "hosts_ui_qt_testing/offscreen.hpp"
#include "preview_rect.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick_qt/platform.hpp"
#include "tarnwick_qt/preview.hpp"

namespace tarnwick_qt {
namespace {

namespace fs = std::filesystem;

bool spin_until(const std::function<bool()>& ready) {
  QElapsedTimer clock;
  clock.start();
  while (!ready() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return ready();
}

std::string picture_path(const std::string& third, const std::string& look) {
  return std::string(TEST_PICTURES) + "/preview-" + third + "-" + look + ".png";
}

QQuickWindow* quick_of(hosts_ui::window::PlatformWindow& window) {
  auto* quick = dynamic_cast<hosts_ui_qt::QuickPlatformWindow*>(&window);
  return quick ? quick->quick_window() : nullptr;
}

// One preview, shown in this process until it has said where it stands,
// in the home the test has set.
struct Shown {
  explicit Shown(std::vector<std::string> words) : arguments{std::move(words)} {
    arguments.words.insert(arguments.words.begin(), "Tarnwick");
    started = std::make_unique<tarnwick::Started>(tarnwick::prepare(arguments, platform));
    auto preview_platform = tarnwick_qt::preview_platform(platform);
    preview_platform.say = [this](const std::string& text) { said += text; };
    preview = tarnwick::show_preview(arguments, *started, preview_platform);
    EXPECT_TRUE(spin_until([&] { return !said.empty(); })) << "nothing was said";
  }

  QQuickWindow* window() const {
    if (preview.editor) {
      const auto editor = tarnwick::editor_in(*preview.editor);
      return editor ? quick_of(editor->window()) : nullptr;
    }
    if (preview.settings) return quick_of(preview.settings->window());
    return quick_window_of(*started->panel);
  }

  // Closes the window as its close button would and runs the loop to its end.
  int close_and_run() {
    QQuickWindow* shown = window();
    if (!shown) return -1;
    QTimer::singleShot(0, shown, [shown] { shown->close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(70); });
    stuck.start(10000);
    return QCoreApplication::exec();
  }

  tarnwick::Arguments arguments;
  tarnwick::Platform platform = system_platform();
  std::unique_ptr<tarnwick::Started> started;
  tarnwick::Preview preview;
  std::string said;
};

TEST(Preview, EachWindowInEitherLookStandsWhereItShouldAndEndsWhenClosed) {
  struct Case {
    std::string third;
    std::string rect;
  };
  const Case cases[] = {
      {"panel", "preview-rect: 60 60 320 352\n"},     {"unchanged", "preview-rect: 60 60 320 352+\n"},
      {"applied", "preview-rect: 60 60 320 352+\n"},  {"unknown", "preview-rect: 60 60 320 352+\n"},
      {"refused", "preview-rect: 60 60 320 352+\n"},  {"editor", "preview-rect: 400 60 700 460\n"},
      {"settings", ""},  // as wide as its window turns out, below
  };
  QDir().mkpath(TEST_PICTURES);
  for (const std::string look : {"light", "dark"}) {
    for (const auto& c : cases) {
      const hosts_testing::TempHome home;
      Shown shown({"--preview", c.third, look});
      QQuickWindow* window = shown.window();
      ASSERT_TRUE(window) << c.third;
      if (c.rect.empty()) {
        // 660 wide, or the least width its texts need where that is more.
        EXPECT_EQ(window->width(), std::max(660, window->minimumWidth()));
        EXPECT_EQ(shown.said, "preview-rect: 400 60 " + std::to_string(window->width()) + " 438\n");
      } else {
        EXPECT_TRUE(tarnwick_preview_tests::stands_as(shown.said, c.rect)) << shown.said << c.third << " " << look;
      }
      const QImage picture = window->grabWindow();
      EXPECT_TRUE(picture.save(QString::fromStdString(picture_path(c.third, look))));
      // The window's own background, just inside its top-left corner.
      const int lightness = picture.pixelColor(2, 2).lightness();
      if (look == "dark") {
        EXPECT_LT(lightness, 100) << c.third;
      } else {
        EXPECT_GT(lightness, 200) << c.third;
      }
      EXPECT_EQ(shown.close_and_run(), 0) << c.third << " " << look;
    }
  }
}

std::string text_of(QQuickWindow* window, const char* property) {
  return window->property(property).toString().toStdString();
}

TEST(Preview, PressesAndEditsOnTheSampleSetsWriteNothing) {
  // Without a sets file, and with the person's own left byte for byte.
  for (const bool existing : {false, true}) {
    hosts_testing::TempHome home;
    const std::string before = "version = 1\n\n# the person's own\n";
    if (existing) {
      fs::create_directories(hosts_paths::configuration_file().parent_path());
      hosts_testing::write_file(hosts_paths::configuration_file(), before);
    }
    {
      Shown panel({"--preview", "applied"});
      QQuickWindow* window = panel.window();
      EXPECT_EQ(window->property("report_kind").toInt(), 0) << "the sample report first";
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "entry_clicked", Q_ARG(int, 2)));
      EXPECT_EQ(text_of(window, "report_heading"), "There is no helper to ask here.");
      EXPECT_EQ(window->property("report_kind").toInt(), 3);
    }
    {
      Shown editor({"--preview", "editor"});
      QQuickWindow* window = editor.window();
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "set_added"));
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "name_edited", Q_ARG(QString, "Renamed")));
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "editing_finished"));
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "entry_added"));
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "entry_edited", Q_ARG(int, 0),
                                            Q_ARG(QString, "10.1.1.1 new.example.test")));
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "editing_finished"));
      EXPECT_EQ(text_of(window, "chosen_name"), "Renamed");
      ASSERT_TRUE(QMetaObject::invokeMethod(window, "entry_toggled", Q_ARG(int, 0)));
      EXPECT_EQ(text_of(window, "news"), "There is no helper to ask here.");
      EXPECT_EQ(editor.close_and_run(), 0);
    }
    EXPECT_EQ(fs::exists(hosts_paths::configuration_file()), existing);
    if (existing) {
      EXPECT_EQ(hosts_testing::read_file(hosts_paths::configuration_file()), before);
    }
    const std::string journal =
        fs::exists(hosts_paths::journal_file()) ? hosts_testing::read_file(hosts_paths::journal_file()) : "";
    EXPECT_EQ(journal.find("press on"), std::string::npos) << journal;
  }
}

}  // namespace
}  // namespace tarnwick_qt

// The application object must go before the toolkit's own statics do, so it
// lives in main; listing the tests, as the build does, needs none.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  hosts_ui_qt::testing::draw_offscreen();
  std::unique_ptr<QApplication> application;
  if (!GTEST_FLAG_GET(list_tests)) {
    application = std::make_unique<QApplication>(argc, argv);
    tarnwick_qt::end_with_the_last_window();
  }
  const int status = RUN_ALL_TESTS();
  if (application) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}
