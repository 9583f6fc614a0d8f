// What only a real X server shows of the path field: focus, the pointer,
// keys as X delivers them (Control with a letter carries a control character
// for its text) and the clipboard as another program reads it. The outer
// test starts a virtual server and a window manager of its own and runs the
// inner test in a child process on that display.

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

#include "settings_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

const char* const inside_marker = "HOSTS_UI_QT_UNDER_X";

bool inside() {
  return qEnvironmentVariable(inside_marker) == "1";
}

// Runs a program to its end while this process keeps serving its windows,
// so that a program asking for our clipboard gets an answer.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(5000)) return "not started";
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(20);
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

void xdotool(const QStringList& arguments) {
  run("xdotool", arguments);
  QTest::qWait(100);
}

QPoint on_screen(const SettingsTest& test, QQuickWindow& window, const QQuickItem* item) {
  (void)test;
  return window.mapToGlobal(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).center().toPoint());
}

class SettingsUnderX : public SettingsTest {};

TEST_F(SettingsUnderX, KeysPointerAndClipboardOfAPathField) {
  if (!inside()) GTEST_SKIP() << "runs inside the virtual server only";
  open(sample_settings());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QQuickItem* input = item("path_text", item("place_4"));
  const QString path = input->property("text").toString();

  auto move_and_click = [&](const QQuickItem* target, const char* button) {
    const QPoint at = on_screen(*this, *window, target);
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", button});
  };
  move_and_click(input, "1");
  QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), 5000);

  xdotool({"key", "ctrl+a"});
  QTRY_COMPARE_WITH_TIMEOUT(input->property("selectedText").toString(), path, 5000);
  xdotool({"key", "ctrl+c"});
  QTRY_COMPARE_WITH_TIMEOUT(run("xclip", {"-o", "-selection", "clipboard"}), path, 5000);

  // The menu opens at the pointer and leaves the focus in the field.
  run("xclip", {"-i", "-selection", "clipboard", "/dev/null"});
  input->setProperty("cursorPosition", 0);
  move_and_click(input, "3");
  QTRY_COMPARE_WITH_TIMEOUT(items("path_menu").size(), std::size_t{1}, 5000);
  EXPECT_TRUE(input->hasActiveFocus());
  move_and_click(item("menu_entry_1", items("path_menu").front()), "1");
  QTRY_COMPARE_WITH_TIMEOUT(input->property("selectedText").toString(), path, 5000);
  EXPECT_TRUE(input->hasActiveFocus());
  move_and_click(input, "3");
  QTRY_COMPARE_WITH_TIMEOUT(items("path_menu").size(), std::size_t{1}, 5000);
  move_and_click(item("menu_entry_0", items("path_menu").front()), "1");
  QTRY_COMPARE_WITH_TIMEOUT(run("xclip", {"-o", "-selection", "clipboard"}), path, 5000);
}

// Starts the server and the window manager, and the inner test on them.
TEST(SettingsOnARealServer, ThePathFieldsKeysAndMenu) {
  if (inside()) GTEST_SKIP() << "this is the inner run";
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xclip"}) {
    ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << program << " is not installed";
  }
  const QString display = ":" + QString::number(90 + getpid() % 400);
  QProcess server;
  server.start("Xvfb", {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted(5000));
  const QString socket = "/tmp/.X11-unix/X" + display.mid(1);
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
  ASSERT_TRUE(QFileInfo::exists(socket)) << "the server did not come up";

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", display);
  QProcess manager;
  manager.setProcessEnvironment(environment);
  manager.start("openbox", {});
  ASSERT_TRUE(manager.waitForStarted(5000));
  QTest::qWait(500);

  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert(inside_marker, "1");
  QProcess inner;
  inner.setProcessEnvironment(environment);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsUnderX.*"});
  ASSERT_TRUE(inner.waitForStarted(5000));
  const bool finished = inner.waitForFinished(120000);
  const QString output = QString::fromUtf8(inner.readAll());

  manager.terminate();
  manager.waitForFinished(5000);
  server.terminate();
  server.waitForFinished(5000);

  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace hosts_ui_qt::testing
