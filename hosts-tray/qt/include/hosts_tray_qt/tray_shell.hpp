#pragma once
// The status item as a system-tray icon: a left click toggles the panel, a
// right click opens the menu. Where the desktop has no tray there is no
// status item, and everything else runs on.

#include <QImage>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

#include "hosts_tray/looks.hpp"
#include "hosts_tray/shell.hpp"
#include "hosts_tray/status_item.hpp"

namespace hosts_tray_qt {

// A look's mask as an image in one dark ink.
QImage image_of(const hosts_tray::looks::Mask& mask);

class TrayShell final : public hosts_tray::shell::Shell, public hosts_tray::status_item::Desktop {
 public:
  TrayShell() = default;
  ~TrayShell() override;

  // Needs a running QApplication.
  void run(bool nothing_in_force, std::unique_ptr<hosts_tray::shell::Panel> panel,
           hosts_tray::shell::OnChosen on_chosen) override;

  std::optional<hosts_tray::placement::Rect> icon() const override;
  std::vector<hosts_tray::placement::Screen> screens() const override;
  void open_menu(const std::vector<hosts_tray::menu::Item>& items) override;

  // Whether the status item was made.
  bool installed() const { return icon_ != nullptr; }

 private:
  QPointer<QSystemTrayIcon> icon_;
  std::unique_ptr<hosts_tray::status_item::Clicks> clicks_;
};

// The screens as the placement sees them, in logical points.
std::vector<hosts_tray::placement::Screen> desktop_screens();

}  // namespace hosts_tray_qt
