#pragma once
// The status item as a system-tray icon: a left click toggles the panel, a
// right click opens the menu, each on mouse up. A desktop whose tray comes
// up later (a start with the system) gets the item once the tray is there.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>

#include "hosts_tray/looks.hpp"
#include "hosts_tray/shell.hpp"
#include "hosts_tray/status_item.hpp"

namespace hosts_tray_qt {

// A look's mask as an image: light ink for a dark tray, dark ink for a light one.
QImage image_of(const hosts_tray::looks::Mask& mask, bool dark = false);

class TrayShell final : public QObject,
                        public hosts_tray::shell::Shell,
                        public hosts_tray::status_item::Desktop {
 public:
  // `note` journals what becomes of the item.
  explicit TrayShell(std::function<void(const std::string&)> note = {});
  ~TrayShell() override;

  // Needs a running QApplication.
  void run(bool nothing_in_force, std::unique_ptr<hosts_tray::shell::Panel> panel,
           hosts_tray::shell::OnChosen on_chosen) override;
  // The icon's ink for a dark or a light tray; before or after `run`.
  void dress(bool dark);
  // Drops the panel as a left click would, unless it is shown.
  void bring_up();

  std::optional<hosts_tray::placement::Rect> icon() const override;
  std::optional<hosts_tray::placement::Rect> pointer() const override;
  std::vector<hosts_tray::placement::Screen> screens() const override;
  void open_menu(const std::vector<hosts_tray::menu::Item>& items) override;

  // Whether the status item was made.
  bool installed() const { return icon_ != nullptr; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void click(hosts_tray::status_item::Button button, QPoint at);
  QIcon drawn() const;

  std::function<void(const std::string&)> note_;
  QPointer<QSystemTrayIcon> icon_;
  std::unique_ptr<hosts_tray::status_item::Clicks> clicks_;
  bool nothing_in_force_ = true;
  bool dark_ = false;
  bool shown_ = false;
  QPoint clicked_at_;
};

// The screens as the placement sees them, in logical points.
std::vector<hosts_tray::placement::Screen> desktop_screens();

}  // namespace hosts_tray_qt
