#pragma once
// A umockdev testbed that presents fake meters (and other USB serial
// devices) the way the kernel and udev would: a USB device with its ids, its
// interface and a tty whose node is a fake meter's pseudo-terminal. One per
// process, made before anything opens a udev monitor.

#include <QString>
#include <cstdint>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace testsupport {

class UmockdevMeter {
 public:
  static UmockdevMeter& Instance();
  // Drops the testbed (which removes its folder).
  void Dispose();

  // Adds a USB device `port` (1-`port`) with a tty `name` whose node is a
  // symlink to `ptySlave`; the add uevents follow by themselves.
  void Plug(int port, const QString& name, const QString& ptySlave, const char* vendorId,
            const char* productId);
  // Sends the tty's remove uevent and takes the devices away, leaf first.
  void Unplug(int port, const QString& name);

 private:
  UmockdevMeter();
  UMockdevTestbed* testbed_ = nullptr;
  UMockdevIoctlBase* ioctl_ = nullptr;
  QString root_;
};

}  // namespace testsupport
