#include "tarnwick_qt/updates_poster.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <memory>
#include <mutex>

namespace tarnwick_qt {
namespace {

// The object on the UI thread that posted work is delivered to, for as long
// as the loop may still deliver it.
struct Mailbox {
  std::mutex mutex;
  QObject* receiver = nullptr;
};

void close(const std::shared_ptr<Mailbox>& mailbox) {
  std::lock_guard held(mailbox->mutex);
  mailbox->receiver = nullptr;
}

}  // namespace

tarnwick::Post ui_loop_poster() {
  auto mailbox = std::make_shared<Mailbox>();
  auto* receiver = new QObject(QCoreApplication::instance());
  mailbox->receiver = receiver;
  // Work still queued when the receiver goes is dropped with it.
  QObject::connect(receiver, &QObject::destroyed, [mailbox] { close(mailbox); });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                   [mailbox] { close(mailbox); });
  return [mailbox](std::function<void()> work) {
    std::lock_guard held(mailbox->mutex);
    if (!mailbox->receiver) return false;
    return QMetaObject::invokeMethod(mailbox->receiver, std::move(work), Qt::QueuedConnection);
  };
}

}  // namespace tarnwick_qt
