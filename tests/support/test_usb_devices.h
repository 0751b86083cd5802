#pragma once
// A USB device source for tests: a test plugs a node (a fake meter's pty
// slave) in as a USB serial interface with the ids it chooses, and unplugs
// it again. Installed as the process-wide source for the object's lifetime;
// make it before the port and let it outlive the port. Notices go through
// the event loop, as udev's do, so a test processes events to see them.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/usb_devices.h"

namespace testsupport {

class TestUsbDevices final : public platform::UsbDeviceSource {
 public:
  static constexpr std::uint16_t kMeterVendor = 0x0483;
  static constexpr std::uint16_t kMeterProduct = 0x5740;

  TestUsbDevices();
  ~TestUsbDevices() override;
  TestUsbDevices(const TestUsbDevices&) = delete;
  TestUsbDevices& operator=(const TestUsbDevices&) = delete;

  // Presents `node` as an interface and posts its arrival; returns its path.
  QString Plug(const QString& node, std::uint16_t vendorId = kMeterVendor,
               std::uint16_t productId = kMeterProduct);
  // Takes the interface away and posts its removal (the test hangs the line
  // up first where it wants the order of a real unplug).
  void Unplug(const QString& interfacePath);

  QStringList Interfaces() override { return present_; }
  int Subscribe(Notice notice) override { return notices_.Add(std::move(notice)); }
  void Unsubscribe(int handle) override { notices_.Remove(handle); }

 private:
  void Post(platform::UsbChange change, const QString& path);

  QStringList present_;
  platform::UsbNoticeList notices_;
  class Alive;
  Alive* alive_;  // context object: posted notices die with the source
};

}  // namespace testsupport
