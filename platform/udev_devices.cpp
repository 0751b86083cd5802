#include "platform/udev_devices.h"

#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <optional>

namespace platform {
namespace {

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::optional<std::uint16_t> HexId(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  bool ok = false;
  const uint value = QString::fromLatin1(text).toUInt(&ok, 16);
  if (!ok || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The interface path of a tty node whose parent is a USB device. The ids
// come from the USB device's sysfs attributes (a kernel event carries no
// ID_* properties); the properties are the fallback once sysfs is gone.
std::optional<QString> InterfacePathOf(udev_device* tty) {
  const char* node = udev_device_get_devnode(tty);
  if (node == nullptr) return std::nullopt;
  std::optional<std::uint16_t> vendor, product;
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device")) {
    vendor = HexId(udev_device_get_sysattr_value(usb, "idVendor"));
    product = HexId(udev_device_get_sysattr_value(usb, "idProduct"));
  }
  if (!vendor) vendor = HexId(udev_device_get_property_value(tty, "ID_VENDOR_ID"));
  if (!product) product = HexId(udev_device_get_property_value(tty, "ID_MODEL_ID"));
  if (!vendor || !product) return std::nullopt;
  return MakeInterfacePath(*vendor, *product, QString::fromLocal8Bit(node));
}

bool NodeExists(const QString& path) {
  return access(InterfaceNode(path).toLocal8Bit().constData(), F_OK) == 0;
}

class UdevDevices final : public UsbDeviceSource {
 public:
  UdevDevices() : udev_(udev_new()) {
    if (!udev_) return;
    // Events after udev's rules ran: the node exists and has its rights.
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (monitor_) {
      // Subsystem filters only: tag filters drop every event in a testbed.
      udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "tty", nullptr);
      if (udev_monitor_enable_receiving(monitor_.get()) == 0 &&
          QCoreApplication::instance() != nullptr) {
        notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()),
                                                      QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [this] { ReadMonitor(); });
      }
    }
    // After the monitor is on, so that no plug falls between the two.
    for (const auto& [syspath, path] : Enumerate()) known_.insert(syspath, path);
  }

  QStringList Interfaces() override {
    QStringList paths;
    for (const auto& entry : Enumerate()) paths << entry.second;
    return paths;
  }

  int Subscribe(Notice notice) override { return notices_.Add(std::move(notice)); }
  void Unsubscribe(int handle) override { notices_.Remove(handle); }

 private:
  // (syspath, interface path) of each USB tty present, in udev's order.
  std::vector<std::pair<QString, QString>> Enumerate() {
    std::vector<std::pair<QString, QString>> found;
    if (!udev_) return found;
    // No "is initialized" match: devices without a udev database entry (a
    // container, a testbed) would be missed.
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate) return found;
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      const char* syspath = udev_list_entry_get_name(entry);
      UdevPtr<udev_device> device(udev_device_new_from_syspath(udev_.get(), syspath));
      if (!device) continue;
      if (auto path = InterfacePathOf(device.get()); path && NodeExists(*path))
        found.emplace_back(QString::fromLocal8Bit(syspath), *path);
    }
    return found;
  }

  void ReadMonitor() {
    // Take every queued event: a socket left to fill up loses events.
    // At most a bounded batch per wake-up; the notifier fires again for more.
    for (int taken = 0; taken < kBatch; ++taken) {
      pollfd ready{udev_monitor_get_fd(monitor_.get()), POLLIN, 0};
      if (poll(&ready, 1, 0) <= 0) break;
      UdevPtr<udev_device> device{udev_monitor_receive_device(monitor_.get())};
      if (!device) continue;
      const char* action = udev_device_get_action(device.get());
      const char* syspathText = udev_device_get_syspath(device.get());
      if (action == nullptr || syspathText == nullptr) continue;
      const QString syspath = QString::fromLocal8Bit(syspathText);
      const QString what = QString::fromLatin1(action);
      if (what == QLatin1String("add")) {
        if (known_.contains(syspath)) continue;
        if (auto path = InterfacePathOf(device.get())) Arrived(syspath, *path, 0);
      } else if (what == QLatin1String("remove")) {
        pending_.remove(syspath);
        QString path = known_.take(syspath);
        if (path.isEmpty()) continue;  // never reported, so no removal either
        notices_.Deliver(UsbChange::Removal, path);
      }
    }
  }

  // Reports an arrival once its node exists; udev normally makes it before
  // the event, a slow one is looked for again for a few seconds.
  void Arrived(const QString& syspath, const QString& path, int attempt) {
    if (NodeExists(path)) {
      pending_.remove(syspath);
      known_.insert(syspath, path);
      notices_.Deliver(UsbChange::Arrival, path);
      return;
    }
    if (attempt >= kNodeAttempts) {
      pending_.remove(syspath);
      return;
    }
    pending_.insert(syspath, path);
    QTimer::singleShot(kNodeRetryMs, notifier_.get(), [this, syspath, path, attempt] {
      if (pending_.value(syspath) == path) Arrived(syspath, path, attempt + 1);
    });
  }

  static constexpr int kBatch = 64;
  static constexpr int kNodeAttempts = 50;
  static constexpr int kNodeRetryMs = 100;

  UdevPtr<udev> udev_;
  UdevPtr<udev_monitor> monitor_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QHash<QString, QString> known_;    // syspath -> interface path reported
  QHash<QString, QString> pending_;  // added, node not there yet
  UsbNoticeList notices_;
};

}  // namespace

std::unique_ptr<UsbDeviceSource> MakeUdevDevices() { return std::make_unique<UdevDevices>(); }

}  // namespace platform
