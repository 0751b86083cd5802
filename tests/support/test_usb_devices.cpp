/*
 * Stands in for the USB device source while it exists, keeping a list of plugged interface paths.
 * Plug and Unplug change that list and post arrival or removal notices as queued calls on a
 * private context object, so a test sees them only once it processes events.
 */
#include "tests/support/test_usb_devices.h"

#include <QCoreApplication>
#include <QObject>

namespace testsupport {

class TestUsbDevices::Alive : public QObject {};

// The source is installed here and uninstalled in the destructor; deleting alive_ drops any notice
// still queued.
TestUsbDevices::TestUsbDevices() : alive_(new Alive) { platform::SetUsbDeviceSource(this); }

TestUsbDevices::~TestUsbDevices() {
  platform::SetUsbDeviceSource(nullptr);
  delete alive_;
}

QString TestUsbDevices::Plug(const QString& node, std::uint16_t vendorId, std::uint16_t productId) {
  const QString path = platform::MakeInterfacePath(vendorId, productId, node);
  present_ << path;
  Post(platform::UsbChange::Arrival, path);
  return path;
}

void TestUsbDevices::Unplug(const QString& interfacePath) {
  // Unplugging an unknown or already removed path changes nothing and posts no notice.
  if (present_.removeAll(interfacePath) == 0) return;
  Post(platform::UsbChange::Removal, interfacePath);
}

void TestUsbDevices::Post(platform::UsbChange change, const QString& path) {
  QMetaObject::invokeMethod(
      alive_, [this, change, path] { notices_.Deliver(change, path); }, Qt::QueuedConnection);
}

}  // namespace testsupport
