/*
 * Drives the panel's markup: setters write root properties, and the root's signals reach
 * PanelRelay's slots, which call the stored handlers. Mouse events pass ClickFilter first, which
 * asks the click gate about each press. Handlers for set and entry rows are wrapped by gated,
 * which reports back to the same gate how each click went, so the filter and the wrapper work as a
 * loop through clicks_.
 */
#include "panel_port.hpp"

#include "relay.hpp"

#include <QGuiApplication>
#include <QJSValue>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QStyleHints>
#include <array>
#include <chrono>
#include <string>

#include "hosts_base/stop.hpp"
#include "hosts_ui_qt/geometry.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/toolkit.hpp"
#include "row_model.hpp"

namespace hosts_ui_qt {

using hosts_ui::window::PlatformError;

// Markup numbers arrive as doubles, while the handler takes floats.
void PanelRelay::dragged(double dx, double dy) {
  call_handler(dragged_handler, static_cast<float>(dx), static_cast<float>(dy));
}
void PanelRelay::pin_clicked() {
  call_handler(pin_clicked_handler);
}
void PanelRelay::set_clicked(int row) {
  call_handler(set_clicked_handler, row);
}
void PanelRelay::entry_clicked(int row) {
  call_handler(entry_clicked_handler, row);
}
void PanelRelay::editor_chosen() {
  call_handler(editor_chosen_handler);
}
void PanelRelay::settings_chosen() {
  call_handler(settings_chosen_handler);
}
void PanelRelay::quit_chosen() {
  call_handler(quit_chosen_handler);
}

// Returning true keeps the event from the window. The verdict is reached at the press and holds
// for the moves and the release after it, so the markup never sees half a click.
bool ClickFilter::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double-click event is put to the gate like a press, or it would reach the markup unjudged.
    case QEvent::MouseButtonDblClick: {
      const auto stamp = static_cast<QMouseEvent*>(event)->timestamp();
      last_stamp = stamp;
      dropping_ = !gate.admits(stamp);
      return dropping_;
    }
    case QEvent::MouseButtonRelease: {
      last_stamp = static_cast<QMouseEvent*>(event)->timestamp();
      const bool dropped = dropping_;
      // On a release, buttons() holds those still down. If two are held and refused, the first
      // release leaves dropping_ set, so the second is dropped as well.
      if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) dropping_ = false;
      return dropped;
    }
    // Without this a refused press could still show up as a drag.
    case QEvent::MouseMove:
      return dropping_;
    default:
      return false;
  }
}

std::expected<std::shared_ptr<QuickPanel>, PlatformError> QuickPanel::make(
    const hosts_ui::geometry::Panel& geometry) {
  auto root = load("qrc:/panel/QuickAccess.qml", markup_geometry(geometry));
  if (!root) return std::unexpected(root.error());
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<QuickPanel> panel(new QuickPanel(*root));
  // Each name must be both a signal of the root and a slot of PanelRelay. If connecting fails,
  // returning the error lets go of the panel just made.
  auto relayed = panel->relay(panel->relay_, {"dragged", "pin_clicked", "set_clicked", "entry_clicked",
                                              "editor_chosen", "settings_chosen", "quit_chosen"});
  if (!relayed) return std::unexpected(relayed.error());
  return panel;
}

QuickPanel::QuickPanel(QQuickWindow* root) : WindowPort(root, "the panel") {
  root->installEventFilter(&clicks_);
}

// Notes the report before and after the handler and times the call. A changed report can shift the
// rows under the pointer, and a slow handler leaves time for further clicks to queue up, so the
// gate is told of both.
std::function<void(int)> QuickPanel::gated(std::function<void(int)> handler) {
  return [this, handler = std::move(handler)](int row) {
    // What stands above the rows: the report's kind, heading and lines.
    const auto report = [this] {
      // The handler may have brought the window down, so this is asked at each reading.
      if (quick_window() == nullptr) return QStringList{};
      QVariant lines = read("report_lines");
      // An array set from script can arrive wrapped in a QJSValue; unwrapping it lets the lines be
      // compared by their content.
      if (lines.canConvert<QJSValue>()) lines = lines.value<QJSValue>().toVariant();
      return QStringList{read("report_kind").toString(), read("report_heading").toString()} +
             lines.toStringList();
    };
    const QStringList before = report();
    const auto start = std::chrono::steady_clock::now();
    call_handler(handler, row);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The time is cut to whole milliseconds, so 1.9 ms counts as 1. The last argument is the
    // platform's double-click interval, also in milliseconds.
    clicks_.gate.served(
        clicks_.last_stamp, static_cast<std::uint64_t>(took.count()), report() != before,
        static_cast<std::uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  };
}

QuickPanel::~QuickPanel() = default;

void QuickPanel::set_rows(const std::vector<hosts_ui::window::PanelRow>& rows) {
  // The model is made at the first call and handed to the markup once; later calls only replace
  // its contents. The window is its parent and deletes it, so the panel must not.
  if (rows_ == nullptr) {
    rows_ = new RowModel(quick_window());
    write("rows", QVariant::fromValue<QObject*>(rows_));
  }
  rows_->replace(rows);
}

void QuickPanel::set_summary(std::string summary) {
  write("summary", QString::fromStdString(summary));
}
void QuickPanel::set_pinned(bool pinned) {
  write("pinned", pinned);
}
void QuickPanel::set_pin_available(bool available) {
  write("pin_available", available);
}
void QuickPanel::set_notice(std::string notice) {
  write("notice", QString::fromStdString(notice));
}
void QuickPanel::set_report_kind(int kind) {
  write("report_kind", kind);
}
void QuickPanel::set_report_heading(std::string heading) {
  write("report_heading", QString::fromStdString(heading));
}
void QuickPanel::set_report_lines(std::vector<std::string> lines) {
  write("report_lines", qt_strings(lines));
}
void QuickPanel::set_window_width(float width) {
  write("window_width", static_cast<double>(width));
}
void QuickPanel::set_window_min_height(float height) {
  write("window_min_height", static_cast<double>(height));
}

// Read back from the root's property, not from a copy kept here; a value that is not a number
// reads as 0.
float QuickPanel::get_window_min_height() const {
  return static_cast<float>(read("window_min_height").toDouble());
}

float QuickPanel::least_height() const {
  return static_cast<float>(read("least_height").toDouble());
}

void QuickPanel::set_dark(bool dark) {
  write_dark(dark);
}

void QuickPanel::on_dragged(std::function<void(float, float)> handler) {
  relay_.dragged_handler = std::move(handler);
}
void QuickPanel::on_pin_clicked(std::function<void()> handler) {
  relay_.pin_clicked_handler = std::move(handler);
}
void QuickPanel::on_set_clicked(std::function<void(int)> handler) {
  // Only the set and entry handlers go through gated; the other handlers are stored as given and
  // tell the gate nothing.
  relay_.set_clicked_handler = gated(std::move(handler));
}
void QuickPanel::on_entry_clicked(std::function<void(int)> handler) {
  relay_.entry_clicked_handler = gated(std::move(handler));
}
void QuickPanel::on_editor_chosen(std::function<void()> handler) {
  relay_.editor_chosen_handler = std::move(handler);
}
void QuickPanel::on_settings_chosen(std::function<void()> handler) {
  relay_.settings_chosen_handler = std::move(handler);
}
void QuickPanel::on_quit_chosen(std::function<void()> handler) {
  relay_.quit_chosen_handler = std::move(handler);
}

std::expected<void, PlatformError> QuickPanel::show() {
  return show_window();
}

std::expected<void, PlatformError> QuickPanel::hide() {
  return hide_window();
}

std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, PlatformError> make_panel() {
  return make_panel_laid_out(hosts_ui::geometry::table.panel);
}

std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, PlatformError> make_panel_laid_out(
    const hosts_ui::geometry::Panel& geometry) {
  auto panel = QuickPanel::make(geometry);
  if (!panel) return std::unexpected(panel.error());
  // Moves the pointer out as its base type, so ownership passes on without a second reference.
  return std::shared_ptr<hosts_ui::window::PanelWindow>(std::move(*panel));
}

}  // namespace hosts_ui_qt
