/*
 * Declares the two halves of the settings window: QuickSettings, which the shell holds as a
 * SettingsWindow, and SettingsRelay, which the toolkit window owns. Their lifetimes differ: the
 * port goes with its last shared pointer and the relay later with the window, so the port's
 * destructor empties the relay first. A new event needs a handler field, a slot named like the
 * signal, a line in forget(), an entry in the list in make() and an on_ method.
 */
#pragma once
// The settings port over its markup: property writes go to the root window's
// properties, the root's signals come back through a relay to the handlers.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "hosts_ui/settings_window.hpp"
#include "window_port.hpp"

class QQmlEngine;

namespace hosts_ui_qt {

// Receives the markup's signals; a missing handler makes a signal do nothing.
// A child of the window, so that it lives as long as the window does, also
// when the last handle goes while one of its handlers runs.
class SettingsRelay : public QObject {
  Q_OBJECT

 public:
  // Set by the on_ methods of QuickSettings and called by the slots of the matching names.
  std::function<void()> check_now_handler;
  std::function<void()> install_now_handler;
  std::function<void()> flush_now_handler;
  std::function<void()> install_command_line_handler;
  std::function<void(bool)> launch_toggled_handler;
  std::function<void(bool)> updates_toggled_handler;
  std::function<void(bool)> reset_system_toggled_handler;
  std::function<void(bool)> reset_browsers_toggled_handler;
  std::function<void()> removal_asked_handler;
  std::function<void()> removal_confirmed_handler;

  // Drops every handler.
  void forget();

 public slots:
  // These have to stay slots: relay_signal() looks them up by name in the meta-object and skips
  // methods of other kinds.
  void check_now();
  void install_now();
  void flush_now();
  void install_command_line();
  // Keep each name to a single slot, because relay_signal() tries only the first slot of a name,
  // whatever its parameters.
  void launch_toggled(bool wanted);
  void updates_toggled(bool wanted);
  void reset_system_toggled(bool wanted);
  void reset_browsers_toggled(bool wanted);
  void removal_asked();
  void removal_confirmed();
};

// Joins the interface the shell sees with the toolkit side that window ports share; WindowPort
// also rules out copying.
class QuickSettings : public hosts_ui::window::SettingsWindow, public WindowPort {
 public:
  // The way to an instance, as the constructor is private: a port returned from here has all its
  // signals connected.
  static std::expected<std::shared_ptr<QuickSettings>, hosts_ui::window::PlatformError> make();
  ~QuickSettings() override;

  void set_reset_system(bool on) override;
  bool get_reset_system() const override;
  void set_reset_browsers(bool on) override;
  bool get_reset_browsers() const override;
  void set_dropped(std::string text) override;
  std::string get_dropped() const override;
  void set_launch_on(bool on) override;
  bool get_launch_on() const override;
  void set_launch_available(bool available) override;
  bool get_launch_available() const override;
  void set_launch_because(std::string text) override;
  std::string get_launch_because() const override;
  void set_updates_on(bool on) override;
  bool get_updates_on() const override;
  void set_updates_said(std::string text) override;
  std::string get_updates_said() const override;
  void set_updates_offered(bool offered) override;
  bool get_updates_offered() const override;
  void set_version_said(std::string text) override;
  std::string get_version_said() const override;
  void set_command_line_offered(bool offered) override;
  bool get_command_line_offered() const override;
  void set_command_line_said(std::string text) override;
  std::string get_command_line_said() const override;
  // Replaces the whole list, so an empty vector clears it.
  void set_places(std::vector<hosts_ui::window::SettingsPlace> places) override;
  std::vector<hosts_ui::window::SettingsPlace> get_places() const override;
  void set_removal_stage(int stage) override;
  int get_removal_stage() const override;
  void set_removal_caveat(std::string text) override;
  std::string get_removal_caveat() const override;
  void set_removal_said(std::string text) override;
  std::string get_removal_said() const override;
  void set_window_height(float height) override;
  float get_window_height() const override;
  void set_dark(bool dark) override;
  bool get_dark() const override;
  // Not const, because it finishes the window's pending layout before it measures.
  float content_height() override;

  void on_check_now(std::function<void()> handler) override;
  void on_install_now(std::function<void()> handler) override;
  void on_flush_now(std::function<void()> handler) override;
  void on_install_command_line(std::function<void()> handler) override;
  void on_launch_toggled(std::function<void(bool)> handler) override;
  void on_updates_toggled(std::function<void(bool)> handler) override;
  void on_reset_system_toggled(std::function<void(bool)> handler) override;
  void on_reset_browsers_toggled(std::function<void(bool)> handler) override;
  void on_removal_asked(std::function<void()> handler) override;
  void on_removal_confirmed(std::function<void()> handler) override;
  void on_close_requested(std::function<bool()> handler) override;

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  // Refers to a member of the port, so the reference must not outlive the port.
  hosts_ui::window::PlatformWindow& window() override { return platform_; }

 private:
  // Needs a window that is not null; from here on the port sees to its deletion.
  explicit QuickSettings(QQuickWindow* root);

  // Guarded, because the window owns the relay and may be destroyed before the port.
  QPointer<SettingsRelay> relay_;
};

}  // namespace hosts_ui_qt
