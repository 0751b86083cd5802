// GLib first: its headers use "signals" as a name, which Qt defines away.
#include <umockdev.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "tests/udev/umockdev_meter.h"

namespace testsupport {
namespace {

// Runs each ioctl the program makes on the node on its real descriptor (the
// pty): without a handler every ioctl on a testbed node fails with ENOTTY.
gboolean PassThrough(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer) {
  // The errno from running the ioctl on the pty is sent back as the ioctl's own error to the
  // program that made the call.
  int error = 0;
  GError* failure = nullptr;
  const int result = umockdev_ioctl_client_execute(client, &error, &failure);
  // Any GError is discarded; the result and errno still go to complete().
  if (failure != nullptr) g_error_free(failure);
  umockdev_ioctl_client_complete(client, result, error);
  // Returning TRUE marks the ioctl as handled.
  return TRUE;
}

// These build the sysfs chain for a USB device, its interface and its tty. For port 1 and
// "ttyACM0" that is .../usb1/1-1, then .../1-1/1-1:1.0, then .../1-1:1.0/tty/ttyACM0.
QString UsbPath(int port) { return QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(port); }
QString InterfacePath(int port) { return UsbPath(port) + QStringLiteral("/1-%1:1.0").arg(port); }
QString TtyPath(int port, const QString& name) {
  return InterfacePath(port) + QStringLiteral("/tty/") + name;
}

}  // namespace

// The function-local static is built on first use, which is why main calls this before anything
// opens a udev monitor.
UmockdevMeter& UmockdevMeter::Instance() {
  static UmockdevMeter meter;
  return meter;
}

// The root path string belongs to the caller and is freed after copying. The /dev folder under the
// root holds the node symlinks that Plug makes.
UmockdevMeter::UmockdevMeter() : testbed_(umockdev_testbed_new()), ioctl_(umockdev_ioctl_base_new()) {
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  root_ = QString::fromLocal8Bit(root);
  g_free(root);
  g_signal_connect(ioctl_, "handle-ioctl", G_CALLBACK(PassThrough), nullptr);
  QDir().mkpath(root_ + QStringLiteral("/dev"));
}

// Clears both pointers, so a second call does nothing. The object itself lives until the process
// exits.
void UmockdevMeter::Dispose() {
  if (ioctl_ != nullptr) g_object_unref(ioctl_);
  if (testbed_ != nullptr) g_object_unref(testbed_);
  ioctl_ = nullptr;
  testbed_ = nullptr;
}

void UmockdevMeter::Plug(int port, const QString& name, const QString& ptySlave,
                         const char* vendorId, const char* productId) {
  const QString node = QStringLiteral("/dev/") + name;
  const QString link = root_ + node;
  // Any old link is removed, so a replug can point the same node name at a new pty.
  QFile::remove(link);
  if (symlink(ptySlave.toLocal8Bit().constData(), link.toLocal8Bit().constData()) != 0)
    throw std::runtime_error("symlink into the testbed failed");
  // Before the devices: the program opens the node as soon as it hears of it.
  GError* error = nullptr;
  // Detaching first lets a replug of the same node attach the handler again.
  umockdev_testbed_detach_ioctl(testbed_, node.toLocal8Bit().constData(), nullptr);
  if (!umockdev_testbed_attach_ioctl(testbed_, node.toLocal8Bit().constData(), ioctl_, &error)) {
    const std::string why = error ? error->message : "attach_ioctl failed";
    if (error) g_error_free(error);
    throw std::runtime_error(why);
  }
  // The vendor and model ids go on both the USB device and the tty, so a lookup finds them from
  // either one.
  const QString ids = QStringLiteral("E: ID_VENDOR_ID=%1\nE: ID_MODEL_ID=%2\n")
                          .arg(QLatin1String(vendorId), QLatin1String(productId));
  // There are three records separated by blank lines: the USB device, the interface and the tty.
  // The tty uses major 166 with minor equal to `port`, so port 2 gives dev=166:2.
  const QString devices =
      QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n").arg(UsbPath(port)) + ids +
      QStringLiteral("A: idVendor=%1\nA: idProduct=%2\n\n")
          .arg(QLatin1String(vendorId), QLatin1String(productId)) +
      QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceClass=02\n\n")
          .arg(InterfacePath(port)) +
      QStringLiteral("P: %1\nE: SUBSYSTEM=tty\nE: DEVNAME=%2\nE: MAJOR=166\nE: MINOR=%3\n")
          .arg(TtyPath(port, name), node)
          .arg(port) +
      ids + QStringLiteral("A: dev=166:%1\n").arg(port);
  if (!umockdev_testbed_add_from_string(testbed_, devices.toUtf8().constData(), &error)) {
    const std::string why = error ? error->message : "add_from_string failed";
    if (error) g_error_free(error);
    throw std::runtime_error(why);
  }
}

void UmockdevMeter::Unplug(int port, const QString& name) {
  const QByteArray tty = (QStringLiteral("/sys") + TtyPath(port, name)).toLocal8Bit();
  // Only the tty gets an explicit remove uevent. The program watches for it before the sysfs
  // entries go, leaf first.
  umockdev_testbed_uevent(testbed_, tty.constData(), "remove");
  umockdev_testbed_remove_device(testbed_, tty.constData());
  umockdev_testbed_remove_device(testbed_,
                                 (QStringLiteral("/sys") + InterfacePath(port)).toLocal8Bit().constData());
  umockdev_testbed_remove_device(testbed_,
                                 (QStringLiteral("/sys") + UsbPath(port)).toLocal8Bit().constData());
}

}  // namespace testsupport
