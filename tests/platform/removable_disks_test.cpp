// Which mounts the drive list offers, read from a mount table and a sysfs
// tree built for the test.

#include "platform/removable_disks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/test_removable_disks.h"

namespace {

class FakeSystem {
 public:
  FakeSystem() { EXPECT_TRUE(dir_.isValid()); }

  QString Sys() const { return dir_.path() + "/sys"; }
  QString MountInfo() const { return dir_.path() + "/mountinfo"; }

  // A block device below /sys/devices, numbered in /sys/dev/block.
  void Device(const QString& devicePath, const QString& majorMinor, const char* removable) {
    const QString dir = Sys() + "/devices/" + devicePath;
    EXPECT_TRUE(QDir().mkpath(dir));
    if (removable != nullptr) Write(dir + "/removable", removable);
    EXPECT_TRUE(QDir().mkpath(Sys() + "/dev/block"));
    EXPECT_TRUE(QFile::link("../../devices/" + devicePath, Sys() + "/dev/block/" + majorMinor));
  }
  void Partition(const QString& devicePath, const QString& majorMinor) {
    Device(devicePath, majorMinor, nullptr);
    Write(Sys() + "/devices/" + devicePath + "/partition", "1");
  }
  // Marks a device on the way as one of `bus`.
  void Bus(const QString& devicePath, const QString& bus) {
    EXPECT_TRUE(
        QFile::link("../../../../bus/" + bus, Sys() + "/devices/" + devicePath + "/subsystem"));
  }
  void Table(const QByteArray& lines) { Write(MountInfo(), lines); }

 private:
  static void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text + "\n");
  }

  QTemporaryDir dir_;
};

TEST(RemovableMountPoints, RemovableFlagUsbOrMmcBusOrMediaFolderSortedOnceEach) {
  FakeSystem sys;
  sys.Device("virtual/block/vda", "254:0", "0");
  // A card reader that sets the flag on the disk, mounted by partition.
  sys.Device("platform/reader/block/sdb", "8:16", "1");
  sys.Partition("platform/reader/block/sdb/sdb1", "8:17");
  // A stick whose flag is not set, below a usb device.
  sys.Device("pci0/usb1/1-1/1-1:1.0/host6/block/sdc", "8:32", "0");
  sys.Partition("pci0/usb1/1-1/1-1:1.0/host6/block/sdc/sdc1", "8:33");
  sys.Bus("pci0/usb1/1-1", "usb");
  // A built-in card slot.
  sys.Device("pci0/mmc_host/mmc0/mmc0:0001/block/mmcblk0", "179:0", "0");
  sys.Bus("pci0/mmc_host/mmc0/mmc0:0001", "mmc");
  // A fixed disk on another bus.
  sys.Device("pci0/ata1/host0/block/sda", "8:0", "0");
  sys.Bus("pci0/ata1", "scsi");
  sys.Table(
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "40 27 8:17 / /mnt/card rw - vfat /dev/sdb1 rw\n"
      "41 27 8:33 / /mnt/usb\\040stick rw - vfat /dev/sdc1 rw\n"
      "42 27 179:0 / /mnt/sd rw - vfat /dev/mmcblk0 rw\n"
      "43 27 8:0 / /home rw - ext4 /dev/sda rw\n"
      "44 27 0:50 / /run/media/user/NET rw - nfs server:/x rw\n"
      "45 27 0:51 / /mnt/nfs rw - nfs server:/y rw\n"
      "46 27 0:52 / /media/user/CARD rw - fuseblk /dev/sdd1 rw\n"
      "47 27 0:53 / /mediathek rw - tmpfs tmpfs rw\n"
      "48 27 8:17 / /mnt/card rw - vfat /dev/sdb1 rw\n"
      "49 27 9:9 / /mnt/unknown rw - ext4 /dev/md9 rw\n"
      "short line");

  // None of the mount points exists: the list is read without touching them.
  EXPECT_EQ(platform::RemovableMountPoints(sys.MountInfo(), sys.Sys()),
            (QStringList{"/media/user/CARD/", "/mnt/card/", "/mnt/sd/", "/mnt/usb stick/",
                         "/run/media/user/NET/"}));
}

TEST(RemovableMountPoints, NoMountTableNoDrives) {
  FakeSystem sys;
  EXPECT_TRUE(platform::RemovableMountPoints(sys.MountInfo(), sys.Sys()).isEmpty());
}

TEST(TestRemovableDisks, PresentsFoldersAsDrivesAndPostsNotices) {
  int notices = 0;
  {
    testsupport::TestRemovableDisks disks;
    EXPECT_EQ(&platform::RemovableDisks(), &disks);
    const int handle = disks.Subscribe([&] { ++notices; });
    EXPECT_EQ(disks.Insert("/tmp/b"), "/tmp/b/");
    disks.Insert("/tmp/a/");
    QStringList listed{"kept"};
    platform::GetRemovableDisks(listed);
    EXPECT_EQ(listed, (QStringList{"kept", "/tmp/a/", "/tmp/b/"}));
    EXPECT_EQ(notices, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2);
    disks.Unsubscribe(handle);
    disks.Eject("/tmp/a");
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(disks.Disks(), QStringList{"/tmp/b/"});
  }
  EXPECT_NE(&platform::RemovableDisks(), nullptr);  // back to the system's
}

}  // namespace
