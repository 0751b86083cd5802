/*
 * Holds the process-wide device source, either one a test installs or a libudev one made on first
 * use. It also builds and splits the interface paths that name a USB tty node. It keeps the notice
 * registrations that sources deliver through.
 */
#include "platform/usb_devices.h"

#include <algorithm>
#include <memory>

#include "platform/udev_devices.h"

namespace platform {
namespace {

UsbDeviceSource* g_source = nullptr;

UsbDeviceSource& UdevSource() {
  // A function-local static made on the first call; installing a test source later leaves it in
  // place.
  static std::unique_ptr<UsbDeviceSource> source = MakeUdevDevices();
  return *source;
}

constexpr char kSeparator = '#';

}  // namespace

UsbDeviceSource& UsbDevices() { return g_source ? *g_source : UdevSource(); }

void SetUsbDeviceSource(UsbDeviceSource* source) { g_source = source; }

QString MakeInterfacePath(std::uint16_t vendorId, std::uint16_t productId, const QString& node) {
  const auto hex4 = [](std::uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
  };
  // Vendor 0x1a and product 0xbeef on "/dev/ttyUSB0" give "usb#VID_001A&PID_BEEF#/dev/ttyUSB0".
  return QStringLiteral("usb#VID_%1&PID_%2#").arg(hex4(vendorId), hex4(productId)) + node;
}

QString InterfaceNode(const QString& interfacePath) {
  const qsizetype first = interfacePath.indexOf(QLatin1Char(kSeparator));
  if (first < 0) return {};
  const qsizetype second = interfacePath.indexOf(QLatin1Char(kSeparator), first + 1);
  if (second < 0) return {};
  // Everything after the second '#' is the node, so a '#' inside the node stays; fewer than two
  // '#' give an empty node.
  return interfacePath.mid(second + 1);
}

int UsbNoticeList::Add(UsbDeviceSource::Notice notice) {
  // Handles count up from 1 and are not reused after Remove.
  const int handle = nextHandle_++;
  entries_.push_back({handle, std::make_shared<UsbDeviceSource::Notice>(std::move(notice))});
  return handle;
}

void UsbNoticeList::Remove(int handle) {
  std::erase_if(entries_, [handle](const Entry& e) { return e.handle == handle; });
}

void UsbNoticeList::Deliver(UsbChange change, const QString& interfacePath) {
  // A copy: a notice may subscribe or unsubscribe; an entry dropped meanwhile
  // gets no notice.
  const std::vector<Entry> snapshot = entries_;
  // The snapshot's shared_ptr keeps a notice alive while it runs, even if it unsubscribes itself.
  for (const Entry& entry : snapshot) {
    const bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.handle == entry.handle; });
    if (stillThere && *entry.notice) (*entry.notice)(change, interfacePath);
  }
}

}  // namespace platform
