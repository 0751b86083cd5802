#include "platform/mount_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace platform {

MountWatch::MountWatch(std::function<void()> changed, QObject* parent, const QString& mountTable)
    : QObject(parent) {
  fd_ = ::open(mountTable.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;  // no mount table: no notices, nothing else breaks
  // The kernel flags the mount table with POLLPRI once per change.
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
  connect(notifier_, &QSocketNotifier::activated, this, [changed = std::move(changed)] {
    if (changed) changed();
  });
}

MountWatch::~MountWatch() {
  delete notifier_;
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
