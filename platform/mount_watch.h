#pragma once
// Tells the main thread when a file system is mounted or unmounted, the way
// a removable disk appears on Linux once its volume is mounted. Stands in
// for the volume notices of the system's device messages.

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace platform {

class MountWatch : public QObject {
 public:
  // `changed` runs on the thread that made the watch, through its event
  // loop, once per change of the mount table. `mountTable` is for tests.
  explicit MountWatch(std::function<void()> changed, QObject* parent = nullptr,
                      const QString& mountTable = QStringLiteral("/proc/self/mountinfo"));
  ~MountWatch() override;
  MountWatch(const MountWatch&) = delete;
  MountWatch& operator=(const MountWatch&) = delete;

 private:
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
