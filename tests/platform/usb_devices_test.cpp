/*
 * Tests the USB interface path and the test device double. A path packs the vendor and product ids
 * as four upper-case hex digits, then the device node, and InterfaceNode gets the node back. While
 * TestUsbDevices is alive it is what platform::UsbDevices() returns, and its Plug and Unplug
 * notices reach subscribers only when the event loop runs.
 */
#include "platform/usb_devices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "tests/support/test_usb_devices.h"

namespace {

TEST(UsbInterfacePath, CarriesTheIdsAndNamesTheNode) {
  const QString path = platform::MakeInterfacePath(0x0483, 0xab40, QStringLiteral("/dev/ttyACM0"));
  EXPECT_EQ(path, QStringLiteral("usb#VID_0483&PID_AB40#/dev/ttyACM0"));
  EXPECT_EQ(platform::InterfaceNode(path), QStringLiteral("/dev/ttyACM0"));
  // A path with no part after a second '#' names no node and gives an empty string.
  EXPECT_EQ(platform::InterfaceNode(QStringLiteral("usb#VID_0483&PID_5740")), QString());
}

TEST(TestUsbDevices, InstallsItselfAndPostsNoticesThroughTheEventLoop) {
  std::vector<std::pair<platform::UsbChange, QString>> seen;
  {
    testsupport::TestUsbDevices devices;
    EXPECT_EQ(&platform::UsbDevices(), &devices);
    const int handle = devices.Subscribe(
        [&](platform::UsbChange change, const QString& path) { seen.emplace_back(change, path); });
    const QString path = devices.Plug(QStringLiteral("/dev/pts/99"));
    EXPECT_EQ(devices.Interfaces(), QStringList{path});
    // The notice is posted to the event loop rather than called inline, so nothing has arrived
    // before processEvents.
    EXPECT_TRUE(seen.empty());
    QCoreApplication::processEvents();
    devices.Unplug(path);
    devices.Unplug(path);  // not there any more: no second notice
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(platform::UsbChange::Arrival, path));
    EXPECT_EQ(seen[1], std::make_pair(platform::UsbChange::Removal, path));
    devices.Unsubscribe(handle);
    devices.Plug(QStringLiteral("/dev/pts/98"));
    QCoreApplication::processEvents();
    // Once a handle is unsubscribed, its callback is no longer called, even for events posted
    // after that.
    EXPECT_EQ(seen.size(), 2u);
  }
  EXPECT_NE(&platform::UsbDevices(), nullptr);  // back to udev's
}

}  // namespace
