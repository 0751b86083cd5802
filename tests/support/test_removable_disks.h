#pragma once
// A removable-drive source for tests: a test presents a folder (a card it
// built on disk) as a mounted removable drive and takes it away again,
// without mounting anything. Installed as the process-wide source for the
// object's lifetime. Notices go through the event loop, as the mount
// table's do, so a test processes events to see them.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "platform/removable_disks.h"

namespace testsupport {

class TestRemovableDisks final : public platform::RemovableDiskSource {
 public:
  TestRemovableDisks();
  ~TestRemovableDisks() override;
  TestRemovableDisks(const TestRemovableDisks&) = delete;
  TestRemovableDisks& operator=(const TestRemovableDisks&) = delete;

  // Presents `folder` as a drive and posts a notice; returns the drive
  // entry (the folder with a trailing "/").
  QString Insert(const QString& folder);
  // Takes the drive away and posts a notice.
  void Eject(const QString& folder);
  // Posts a notice without any change, as a mount elsewhere does.
  void Touch();

  QStringList Disks() override { return disks_; }
  int Subscribe(Notice notice) override;
  void Unsubscribe(int handle) override { notices_.erase(handle); }

 private:
  static QString Entry(const QString& folder);
  void Post();

  QStringList disks_;
  std::map<int, Notice> notices_;
  int nextHandle_ = 1;
  class Alive;
  Alive* alive_;  // context object: posted notices die with the source
};

}  // namespace testsupport
