#pragma once
// The removable drives the SD card browser offers: the mount points of
// mounted removable media, each ending in "/" so card paths are joined onto
// it by plain concatenation, sorted by path.
//
// Read from the mount table and sysfs only: a mount point is never touched,
// so a dead network mount cannot hang the list. The process-wide source
// reads the system's; a test installs its own (a temporary folder presented
// as a drive), so the program itself has no test switch.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class RemovableDiskSource {
 public:
  using Notice = std::function<void()>;

  virtual ~RemovableDiskSource() = default;

  // The drives present now.
  virtual QStringList Disks() = 0;

  // `notice` runs on the main thread, through its event loop, whenever the
  // drives may have changed (the system's source: on every change of the
  // mount table, for any mount). Returns a registration handle (never 0).
  virtual int Subscribe(Notice notice) = 0;
  // Drops a registration; unknown handles are ignored.
  virtual void Unsubscribe(int handle) = 0;
};

// The source in use: a test's if one is installed, else the system's.
RemovableDiskSource& RemovableDisks();
// Installs `source` (not owned); nullptr restores the system's.
void SetRemovableDiskSource(RemovableDiskSource* source);

// Appends the drives present now to `Disks`; the caller clears it first
// where it must.
void GetRemovableDisks(QStringList& Disks);

// The mount points, each with a trailing "/", of the mounts in the table
// `mountInfo` (the /proc/<pid>/mountinfo format) that hold removable media:
// a block device (or the disk it is a partition of) whose sysfs flag
// "removable" is set or that sits below a usb or mmc device, and any mount
// below /media or /run/media. `sysRoot` is where sysfs is mounted. Sorted,
// without duplicates; empty when the table cannot be read.
QStringList RemovableMountPoints(const QString& mountInfo = QStringLiteral("/proc/self/mountinfo"),
                                 const QString& sysRoot = QStringLiteral("/sys"));

}  // namespace platform
