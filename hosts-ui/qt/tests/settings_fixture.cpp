/*
 * Opens a settings window from a view and turns what is done in it into lines of text in calls.
 * open() has to run first: it makes the window, dresses it, installs the recorders and shows it,
 * and the other helpers act on that window. hover(), key() and resize() end with a render, so a
 * test can read the markup straight after them. open() ends with settle(), which leaves the
 * switches at rest.
 */
#include "settings_fixture.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include "hosts_ui_qt/settings.hpp"

namespace hosts_ui_qt::testing {

hosts_ui::settings::SettingsView sample_settings() {
  auto view = hosts_ui::settings::SettingsView::of(true, false, hosts_registration::login::On{});
  view.places = {
      {"/var/db/tarnwick/backups", "Backups of the file, the last ten"},
      {"/var/db/tarnwick/before-first-apply", "The copy taken before the first change, which never rotates"},
      {"/Users/ana/Library/Logs/Tarnwick/tarnwick.log", "What the product did"},
      {"/var/db/tarnwick/helper.log", "What the helper did, which runs as another user"},
      {"/Users/ana/Library/Application Support/Tarnwick/settings", "What you set here"},
  };
  view.version = "0.1.0";
  view.updates_said = "This is the newest version";
  return view;
}

void SettingsTest::TearDown() {
  settings.reset();
  WindowTest::TearDown();
}

void SettingsTest::open(const hosts_ui::settings::SettingsView& view, bool dark) {
  // A fatal failure inside hold() would by itself end only hold(); the wrapper ends open() too,
  // before settings is dereferenced.
  ASSERT_NO_FATAL_FAILURE(hold(hosts_ui::window::settings(hosts_ui_qt::make_settings, view), settings));
  hosts_ui::window::dress_settings(*settings, dark);
  auto note = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
  auto note_wish = [this](const char* name) {
    // The lambda keeps the bare pointer, so name must outlive the handler, as the string literals
    // below do.
    return [this, name](bool wanted) { calls.push_back(std::string(name) + (wanted ? " true" : " false")); };
  };
  settings->on_check_now(note("check_now"));
  settings->on_install_now(note("install_now"));
  settings->on_flush_now(note("flush_now"));
  settings->on_install_command_line(note("install_command_line"));
  settings->on_launch_toggled(note_wish("launch_toggled"));
  settings->on_updates_toggled(note_wish("updates_toggled"));
  settings->on_reset_system_toggled(note_wish("reset_system_toggled"));
  settings->on_reset_browsers_toggled(note_wish("reset_browsers_toggled"));
  settings->on_removal_asked(note("removal_asked"));
  settings->on_removal_confirmed(note("removal_confirmed"));
  ASSERT_TRUE(settings->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The switches were set after the markup was made, so they slide there.
  settle();
}

void SettingsTest::resize(int width, int height) {
  window->resize(width, height);
  QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(width, height), 2000);
  render();
}

void SettingsTest::hover(QPointF at) {
  QTest::mouseMove(window, at.toPoint());
  render();
}

void SettingsTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  // sendEvent delivers at once and takes no ownership, so both events can live on the stack.
  QCoreApplication::sendEvent(window, &press);
  QCoreApplication::sendEvent(window, &release);
  render();
}

void SettingsTest::settle() {
  QTest::qWait(200);
  render();
}

}  // namespace hosts_ui_qt::testing
