#include "hosts_tray_qt/tray_shell.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace hosts_tray_qt {
namespace {

using hosts_tray::placement::Rect;

Rect rect_of(const QRect& r) {
  return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
          static_cast<float>(r.height())};
}

bool on_the_main_thread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

QImage image_of(const hosts_tray::looks::Mask& mask) {
  QImage image(mask.side, mask.side, QImage::Format_ARGB32);
  for (int y = 0; y < mask.side; ++y) {
    for (int x = 0; x < mask.side; ++x) image.setPixel(x, y, qRgba(0x20, 0x20, 0x20, mask.at(x, y)));
  }
  return image;
}

TrayShell::~TrayShell() {
  delete icon_.data();
}

void TrayShell::run(bool nothing_in_force, std::unique_ptr<hosts_tray::shell::Panel> panel,
                    hosts_tray::shell::OnChosen on_chosen) {
  if (!on_the_main_thread() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  clicks_ = std::make_unique<hosts_tray::status_item::Clicks>(std::move(panel), std::move(on_chosen), *this);

  const auto look = hosts_tray::looks::for_state(nothing_in_force);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image_of(look.small)));
  icon.addPixmap(QPixmap::fromImage(image_of(look.large)));
  icon_ = new QSystemTrayIcon(icon);
  if (icon.isNull())
    icon_->setToolTip(QString::fromUtf8(look.fallback_title.data(), look.fallback_title.size()));
  QObject::connect(icon_, &QSystemTrayIcon::activated, icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (!on_the_main_thread()) return;
                     using hosts_tray::status_item::Button;
                     if (reason == QSystemTrayIcon::Context) clicks_->clicked(Button::Right);
                     if (reason == QSystemTrayIcon::Trigger) clicks_->clicked(Button::Left);
                   });
  icon_->show();
}

std::optional<Rect> TrayShell::icon() const {
  if (!icon_) return std::nullopt;
  const QRect place = icon_->geometry();
  if (place.isEmpty()) return std::nullopt;
  return rect_of(place);
}

std::vector<hosts_tray::placement::Screen> desktop_screens() {
  std::vector<hosts_tray::placement::Screen> all;
  if (!on_the_main_thread()) return all;
  for (const QScreen* screen : QGuiApplication::screens()) {
    all.push_back({rect_of(screen->geometry()), rect_of(screen->availableGeometry())});
  }
  return all;
}

std::vector<hosts_tray::placement::Screen> TrayShell::screens() const {
  return desktop_screens();
}

void TrayShell::open_menu(const std::vector<hosts_tray::menu::Item>& items) {
  QMenu menu;
  for (const auto& item : items) {
    const auto title = hosts_tray::menu::title(item);
    if (!title) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(*title));
    QObject::connect(action, &QAction::triggered, &menu, [this, item] { clicks_->chose(item); });
  }
  menu.exec(QCursor::pos());
}

}  // namespace hosts_tray_qt
