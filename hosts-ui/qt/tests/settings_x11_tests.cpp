// What only a real X server shows of the path field: focus, the pointer,
// keys as X delivers them (Control with a letter carries a control character
// for its text) and the clipboard as another program reads it. The outer
// test runs the inner one in a child process on a virtual display with a
// window manager, both started for it alone.

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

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
  return window.mapToGlobal(
      item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).center().toPoint());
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
  move_and_click(item("menu_select_all", items("path_menu").front()), "1");
  QTRY_COMPARE_WITH_TIMEOUT(input->property("selectedText").toString(), path, 5000);
  EXPECT_TRUE(input->hasActiveFocus());
  move_and_click(input, "3");
  QTRY_COMPARE_WITH_TIMEOUT(items("path_menu").size(), std::size_t{1}, 5000);
  move_and_click(item("menu_copy", items("path_menu").front()), "1");
  QTRY_COMPARE_WITH_TIMEOUT(run("xclip", {"-o", "-selection", "clipboard"}), path, 5000);
}

// Runs the inner test on a virtual display with a window manager of its own.
TEST(SettingsOnARealServer, ThePathFieldsKeysAndMenu) {
  if (inside()) GTEST_SKIP() << "this is the inner run";
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xclip"}) {
    ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty()) << program << " is not installed";
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert(inside_marker, "1");
  QProcess inner;
  inner.setProcessEnvironment(environment);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../scripts/virtual-display"),
              {QCoreApplication::applicationFilePath(), "--gtest_filter=SettingsUnderX.*"});
  ASSERT_TRUE(inner.waitForStarted(5000));
  const bool finished = inner.waitForFinished(120000);
  const QString output = QString::fromUtf8(inner.readAll());
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

}  // namespace
}  // namespace hosts_ui_qt::testing
