/*
 * Builds the settings window from its markup and carries values and events between that window and
 * the shell. Setters convert to Qt types and write a property of the markup; getters read it back,
 * so no second copy of the state is kept here. Events go the other way: a signal of the root
 * reaches the SettingsRelay slot of the same name, which calls the handler installed through the
 * matching on_ method. make() has to load the window, construct the port and connect the relay in
 * that order. Close requests take a separate path through WindowPort.
 */
#include "settings_port.hpp"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>
#include <string>

#include "hosts_ui_qt/settings.hpp"

namespace hosts_ui_qt {

using hosts_ui::window::PlatformError;
using hosts_ui::window::SettingsPlace;

namespace {

// Reads the bytes as UTF-8, the encoding toStdString() writes on the way back.
QString qt_text(const std::string& text) {
  return QString::fromStdString(text);
}

// Lays out everything whose layout waits for the next frame, children first,
// so that implicit sizes are those of what is shown now.
void polish_all(QQuickItem& item) {
  // The list is a snapshot, so children that polishing adds during the walk are not visited.
  const auto children = item.childItems();
  for (QQuickItem* child : children) polish_all(*child);
  item.ensurePolished();
}

}  // namespace

// The slot names are the link to the markup: make() connects by these strings, so renaming a slot
// here alone makes it fail.
void SettingsRelay::check_now() {
  call_handler(check_now_handler);
}
void SettingsRelay::install_now() {
  call_handler(install_now_handler);
}
void SettingsRelay::flush_now() {
  call_handler(flush_now_handler);
}
void SettingsRelay::install_command_line() {
  call_handler(install_command_line_handler);
}
// Passes the wanted state on and writes no property; from this side launch_on changes only through
// set_launch_on().
void SettingsRelay::launch_toggled(bool wanted) {
  call_handler(launch_toggled_handler, wanted);
}
void SettingsRelay::updates_toggled(bool wanted) {
  call_handler(updates_toggled_handler, wanted);
}
void SettingsRelay::reset_system_toggled(bool wanted) {
  call_handler(reset_system_toggled_handler, wanted);
}
void SettingsRelay::reset_browsers_toggled(bool wanted) {
  call_handler(reset_browsers_toggled_handler, wanted);
}
void SettingsRelay::removal_asked() {
  call_handler(removal_asked_handler);
}
void SettingsRelay::removal_confirmed() {
  call_handler(removal_confirmed_handler);
}

// A handler missing from this list could still be called between the end of the port and the
// deferred deletion of the window. Clearing a handler while it runs does it no harm, as
// call_handler() runs a copy.
void SettingsRelay::forget() {
  check_now_handler = nullptr;
  install_now_handler = nullptr;
  flush_now_handler = nullptr;
  install_command_line_handler = nullptr;
  launch_toggled_handler = nullptr;
  updates_toggled_handler = nullptr;
  reset_system_toggled_handler = nullptr;
  reset_browsers_toggled_handler = nullptr;
  removal_asked_handler = nullptr;
  removal_confirmed_handler = nullptr;
}

// The port takes the window over once it is constructed, so when connecting the relay fails,
// dropping the shared pointer hides the window and schedules its deletion.
std::expected<std::shared_ptr<QuickSettings>, PlatformError> QuickSettings::make() {
  auto root = load("qrc:/settings/SettingsWindow.qml");
  if (!root) return std::unexpected(root.error());
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<QuickSettings> settings(new QuickSettings(*root));
  // Each name must be both a signal of the markup and a slot of SettingsRelay. The compiler checks
  // neither, so a mismatch shows only at run time, as an error from make().
  auto relayed = settings->relay(
      *settings->relay_, {"check_now", "install_now", "flush_now", "install_command_line", "launch_toggled",
                          "updates_toggled", "reset_system_toggled", "reset_browsers_toggled", "removal_asked",
                          "removal_confirmed"});
  if (!relayed) return std::unexpected(relayed.error());
  return settings;
}

QuickSettings::QuickSettings(QQuickWindow* root)
    : WindowPort(root, "the settings window"), relay_(new SettingsRelay) {
  // The window now deletes the relay together with itself, and relay_ then turns null.
  relay_->setParent(root);
}

// Runs before ~WindowPort(), which clears the close handler and schedules the window's deletion.
// The relay stays connected until that deletion, so its handlers have to go here.
QuickSettings::~QuickSettings() {
  // Nothing reaches the shell once it has let the window go.
  if (relay_) relay_->forget();
}

// The pattern of the properties below: a setter stops the process when the window is gone or lacks
// the property, while a getter then returns the empty value of its type, here false.
void QuickSettings::set_reset_system(bool on) {
  write("reset_system", on);
}
bool QuickSettings::get_reset_system() const {
  return read("reset_system").toBool();
}
void QuickSettings::set_reset_browsers(bool on) {
  write("reset_browsers", on);
}
bool QuickSettings::get_reset_browsers() const {
  return read("reset_browsers").toBool();
}
void QuickSettings::set_dropped(std::string text) {
  write("dropped", qt_text(text));
}
std::string QuickSettings::get_dropped() const {
  return read_text("dropped");
}
void QuickSettings::set_launch_on(bool on) {
  write("launch_on", on);
}
bool QuickSettings::get_launch_on() const {
  return read("launch_on").toBool();
}
void QuickSettings::set_launch_available(bool available) {
  write("launch_available", available);
}
bool QuickSettings::get_launch_available() const {
  return read("launch_available").toBool();
}
void QuickSettings::set_launch_because(std::string text) {
  write("launch_because", qt_text(text));
}
std::string QuickSettings::get_launch_because() const {
  return read_text("launch_because");
}
void QuickSettings::set_updates_on(bool on) {
  write("updates_on", on);
}
bool QuickSettings::get_updates_on() const {
  return read("updates_on").toBool();
}
void QuickSettings::set_updates_said(std::string text) {
  write("updates_said", qt_text(text));
}
std::string QuickSettings::get_updates_said() const {
  return read_text("updates_said");
}
void QuickSettings::set_updates_offered(bool offered) {
  write("updates_offered", offered);
}
bool QuickSettings::get_updates_offered() const {
  return read("updates_offered").toBool();
}
void QuickSettings::set_version_said(std::string text) {
  write("version_said", qt_text(text));
}
std::string QuickSettings::get_version_said() const {
  return read_text("version_said");
}
void QuickSettings::set_command_line_offered(bool offered) {
  write("command_line_offered", offered);
}
bool QuickSettings::get_command_line_offered() const {
  return read("command_line_offered").toBool();
}
void QuickSettings::set_command_line_said(std::string text) {
  write("command_line_said", qt_text(text));
}
std::string QuickSettings::get_command_line_said() const {
  return read_text("command_line_said");
}

void QuickSettings::set_places(std::vector<SettingsPlace> places) {
  // A new list every time: the rows are built afresh, never edited in place.
  QVariantList rows;
  rows.reserve(static_cast<qsizetype>(places.size()));
  for (const SettingsPlace& place : places) {
    // get_places() looks the fields up by these same keys; a key changed on one side only would
    // make that field read back empty.
    rows.push_back(QVariantMap{{"path", qt_text(place.path)}, {"what", qt_text(place.what)}});
  }
  write("places", rows);
}

std::vector<SettingsPlace> QuickSettings::get_places() const {
  std::vector<SettingsPlace> places;
  // toList() returns a list by value and the loop holds on to it, so the passes do not depend on
  // the temporary QVariant from read().
  for (const QVariant& row : read("places").toList()) {
    const QVariantMap fields = row.toMap();
    places.push_back(
        {fields.value("path").toString().toStdString(), fields.value("what").toString().toStdString()});
  }
  return places;
}

// The stage goes through as a plain number; its range is not checked here.
void QuickSettings::set_removal_stage(int stage) {
  write("removal_stage", stage);
}
int QuickSettings::get_removal_stage() const {
  return read("removal_stage").toInt();
}
void QuickSettings::set_removal_caveat(std::string text) {
  write("removal_caveat", qt_text(text));
}
std::string QuickSettings::get_removal_caveat() const {
  return read_text("removal_caveat");
}
void QuickSettings::set_removal_said(std::string text) {
  write("removal_said", qt_text(text));
}
std::string QuickSettings::get_removal_said() const {
  return read_text("removal_said");
}
void QuickSettings::set_window_height(float height) {
  write("window_height", static_cast<double>(height));
}
float QuickSettings::get_window_height() const {
  return static_cast<float>(read("window_height").toDouble());
}

// The flag is not a property of the root: it lives on the palette object that the root's ink
// property holds.
void QuickSettings::set_dark(bool dark) {
  write_dark(dark);
}

bool QuickSettings::get_dark() const {
  return read_dark();
}

// Returns 0 once the window is gone. Otherwise pending layout is finished before the property is
// read, because Qt polishes items only ahead of the next frame; without that step the height could
// still be the one from before the latest setter call.
float QuickSettings::content_height() {
  if (quick_window() == nullptr) return 0;
  polish_all(*quick_window()->contentItem());
  return static_cast<float>(read("content_height").toDouble());
}

// Installing replaces the earlier handler, and an empty function switches the signal off. The
// relay goes with the window, so handlers are to be installed while the window exists.
void QuickSettings::on_check_now(std::function<void()> handler) {
  relay_->check_now_handler = std::move(handler);
}
void QuickSettings::on_install_now(std::function<void()> handler) {
  relay_->install_now_handler = std::move(handler);
}
void QuickSettings::on_flush_now(std::function<void()> handler) {
  relay_->flush_now_handler = std::move(handler);
}
void QuickSettings::on_install_command_line(std::function<void()> handler) {
  relay_->install_command_line_handler = std::move(handler);
}
void QuickSettings::on_launch_toggled(std::function<void(bool)> handler) {
  relay_->launch_toggled_handler = std::move(handler);
}
void QuickSettings::on_updates_toggled(std::function<void(bool)> handler) {
  relay_->updates_toggled_handler = std::move(handler);
}
void QuickSettings::on_reset_system_toggled(std::function<void(bool)> handler) {
  relay_->reset_system_toggled_handler = std::move(handler);
}
void QuickSettings::on_reset_browsers_toggled(std::function<void(bool)> handler) {
  relay_->reset_browsers_toggled_handler = std::move(handler);
}
void QuickSettings::on_removal_asked(std::function<void()> handler) {
  relay_->removal_asked_handler = std::move(handler);
}
void QuickSettings::on_removal_confirmed(std::function<void()> handler) {
  relay_->removal_confirmed_handler = std::move(handler);
}
// Closing is an event of the toolkit window and not a signal of the markup, so this handler goes
// to the close filter instead of the relay. Its answer counts: true hides the window, false leaves
// it open.
void QuickSettings::on_close_requested(std::function<bool()> handler) {
  on_close(std::move(handler));
}

// A window that is gone gives an error here, where a property write would stop the process.
std::expected<void, PlatformError> QuickSettings::show() {
  return show_window();
}

// Hands the port out as its interface; the shared pointer is moved, so the caller holds the sole
// share.
std::expected<std::shared_ptr<hosts_ui::window::SettingsWindow>, PlatformError> make_settings() {
  auto settings = QuickSettings::make();
  if (!settings) return std::unexpected(settings.error());
  return std::shared_ptr<hosts_ui::window::SettingsWindow>(std::move(*settings));
}

}  // namespace hosts_ui_qt
