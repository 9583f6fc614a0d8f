/*
 * Puts the status item into the system tray and turns mouse input on it into calls on Clicks,
 * which calls back into this object for the icon's place, the pointer, the screens and the menu.
 * Input arrives by two routes, the icon's activated signal and an event filter on the application,
 * and both end in click. Until run has made clicks_, clicks and bring_up do nothing.
 */
#include "hosts_tray_qt/tray_shell.hpp"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace hosts_tray_qt {
namespace {

using hosts_tray::placement::Rect;
using hosts_tray::status_item::Button;

Rect rect_of(const QRect& r) {
  return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
          static_cast<float>(r.height())};
}

// The instance is tested first, so without an application the answer is false instead of a read
// through null.
bool on_the_main_thread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The widget the toolkit docks into an XEmbed tray; it acts on mouse
// press, so its presses are taken here and its releases act instead.
bool is_the_docked_icon(const QObject* object) {
  // The toolkit keeps this class private, so it can only be told by its name. A true answer also
  // makes the cast to QWidget in eventFilter valid.
  return object->isWidgetType() && qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

}  // namespace

QImage image_of(const hosts_tray::looks::Mask& mask, bool dark) {
  const int ink = dark ? 0xf2 : 0x20;
  // This format does not premultiply, so the ink stays the same at every coverage and only alpha
  // varies: a half-covered pixel on a dark tray is 242, 242, 242 with alpha 127.
  QImage image(mask.side, mask.side, QImage::Format_ARGB32);
  for (int y = 0; y < mask.side; ++y) {
    for (int x = 0; x < mask.side; ++x) image.setPixel(x, y, qRgba(ink, ink, ink, mask.at(x, y)));
  }
  return image;
}

TrayShell::TrayShell(std::function<void(const std::string&)> note) : note_(std::move(note)) {}

TrayShell::~TrayShell() {
  // The application may already be gone when the shell is destroyed.
  if (qApp) qApp->removeEventFilter(this);
  // The icon has no parent, so it is deleted here; the QPointer reads null if it was deleted
  // earlier, and deleting null does nothing.
  delete icon_.data();
}

QIcon TrayShell::drawn() const {
  const auto look = hosts_tray::looks::for_state(nothing_in_force_);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image_of(look.small, dark_)));
  icon.addPixmap(QPixmap::fromImage(image_of(look.large, dark_)));
  return icon;
}

void TrayShell::run(bool nothing_in_force, std::unique_ptr<hosts_tray::shell::Panel> panel,
                    hosts_tray::shell::OnChosen on_chosen) {
  // A second call leaves the first item in place, and the panel passed to it is destroyed on
  // return.
  if (!on_the_main_thread() || icon_) return;
  clicks_ = std::make_unique<hosts_tray::status_item::Clicks>(std::move(panel), std::move(on_chosen), *this);
  nothing_in_force_ = nothing_in_force;

  const QIcon icon = drawn();
  icon_ = new QSystemTrayIcon(icon);
  if (icon.isNull()) {
    const auto look = hosts_tray::looks::for_state(nothing_in_force);
    icon_->setToolTip(QString::fromUtf8(look.fallback_title.data(), look.fallback_title.size()));
  }
  // A tray of the desktop's own bus tells of clicks as activations.
  QObject::connect(icon_, &QSystemTrayIcon::activated, icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     // The signal carries no position, so the cursor's present one stands in.
                     // Other reasons, such as a middle click, do nothing.
                     if (reason == QSystemTrayIcon::Context) click(Button::Right, QCursor::pos());
                     if (reason == QSystemTrayIcon::Trigger) click(Button::Left, QCursor::pos());
                   });
  // The docked icon is made when a tray takes it, now or later; whenever it
  // shows, its clicks are taken over.
  qApp->installEventFilter(this);
  if (!QSystemTrayIcon::isSystemTrayAvailable() && note_) {
    note_("there is no system tray yet; the status item waits for one");
  }
  // The toolkit docks the icon as soon as a tray owns the desktop's tray
  // selection, also one that comes up after this.
  icon_->show();
}

bool TrayShell::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The filter sees the events of the whole application, so the cheap test on the type comes
  // before the one on the class name.
  if (type != QEvent::Show && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  if (!is_the_docked_icon(watched)) return false;
  if (type == QEvent::Show) {
    // The tray may show the widget repeatedly; shown_ limits the note to the first time.
    if (!shown_ && note_) note_("the status item is shown in the system tray");
    shown_ = true;
    return false;
  }
  // Swallowing the presses keeps the widget from emitting activated as well, which would handle
  // one click twice.
  if (type != QEvent::MouseButtonRelease) return true;
  const auto* release = static_cast<QMouseEvent*>(event);
  const auto* widget = static_cast<QWidget*>(watched);
  // Dragging off the icon before letting go cancels the click.
  if (!widget->rect().contains(release->position().toPoint())) return true;
  if (release->button() == Qt::LeftButton) click(Button::Left, release->globalPosition().toPoint());
  if (release->button() == Qt::RightButton) click(Button::Right, release->globalPosition().toPoint());
  return true;
}

void TrayShell::click(Button button, QPoint at) {
  if (!on_the_main_thread() || !clicks_) return;
  // Stored before the call, because clicked may read it at once through pointer or open_menu.
  clicked_at_ = at;
  clicks_->clicked(button);
}

void TrayShell::dress(bool dark) {
  dark_ = dark;
  if (icon_) icon_->setIcon(drawn());
}

void TrayShell::bring_up() {
  if (!on_the_main_thread() || !clicks_) return;
  clicked_at_ = QCursor::pos();
  clicks_->bring_up();
}

std::optional<Rect> TrayShell::icon() const {
  if (!icon_) return std::nullopt;
  const QRect place = icon_->geometry();
  // An empty geometry counts as unknown, which makes Clicks fall back to pointer.
  if (place.isEmpty()) return std::nullopt;
  return rect_of(place);
}

std::optional<Rect> TrayShell::pointer() const {
  return Rect{static_cast<float>(clicked_at_.x()), static_cast<float>(clicked_at_.y()), 0, 0};
}

std::vector<hosts_tray::placement::Screen> desktop_screens() {
  std::vector<hosts_tray::placement::Screen> all;
  // An empty list makes the placement use assumed_area.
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
    // The item is captured by copy, so the handler does not depend on the caller's list.
    QObject::connect(action, &QAction::triggered, &menu, [this, item] { clicks_->chose(item); });
  }
  // exec blocks until the menu closes, which is why the menu can live on the stack.
  menu.exec(clicked_at_);
}

}  // namespace hosts_tray_qt
