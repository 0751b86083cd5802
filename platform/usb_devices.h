#pragma once
// USB device discovery and arrival/removal, behind one narrow interface.
//
// Each serial (tty) node of a USB device is one "interface" named by a path
// such as "usb#VID_0483&PID_5740#/dev/ttyACM0": it carries the device's
// vendor and product id in the VID_/PID_ form that the port matches on, and
// ends with the node to open. The process-wide source is libudev's; a test
// installs its own source before it makes a port, so the program itself has
// no test switch.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class UsbChange { Arrival, Removal };

class UsbDeviceSource {
 public:
  using Notice = std::function<void(UsbChange change, const QString& interfacePath)>;

  virtual ~UsbDeviceSource() = default;

  // The interfaces present now, in enumeration order.
  virtual QStringList Interfaces() = 0;

  // Notices run on the main thread, through its event loop, once per plug
  // and once per unplug. Returns a registration handle (never 0).
  virtual int Subscribe(Notice notice) = 0;
  // Drops a registration; unknown handles are ignored. Safe inside a notice.
  virtual void Unsubscribe(int handle) = 0;
};

// The source in use: a test's if one is installed, else libudev's (made on
// first use, which must be on the main thread).
UsbDeviceSource& UsbDevices();
// Installs `source` (not owned); nullptr restores libudev's.
void SetUsbDeviceSource(UsbDeviceSource* source);

// "usb#VID_xxxx&PID_yyyy#<node>" with the ids as four upper-case hex digits.
QString MakeInterfacePath(std::uint16_t vendorId, std::uint16_t productId, const QString& node);
// The node an interface path names; empty when the path names none.
QString InterfaceNode(const QString& interfacePath);

// Registration list with delivery that tolerates (un)subscribing inside a
// notice; for sources to share.
class UsbNoticeList {
 public:
  int Add(UsbDeviceSource::Notice notice);
  void Remove(int handle);
  void Deliver(UsbChange change, const QString& interfacePath);

 private:
  struct Entry {
    int handle;
    std::shared_ptr<UsbDeviceSource::Notice> notice;
  };
  std::vector<Entry> entries_;
  int nextHandle_ = 1;
};

}  // namespace platform
