/*
 * Serves as the platform's removable-disk source for tests. The constructor installs it, Insert
 * and Eject keep a sorted list of folder entries that end in '/', and each change posts a queued
 * call that runs every subscribed notice from the event loop. The posted calls use a private
 * QObject as their context, so Qt drops any still queued when the destructor deletes that object.
 */
#include "tests/support/test_removable_disks.h"

#include <QObject>
#include <vector>

namespace testsupport {

class TestRemovableDisks::Alive : public QObject {};

TestRemovableDisks::TestRemovableDisks() : alive_(new Alive) {
  platform::SetRemovableDiskSource(this);
}

TestRemovableDisks::~TestRemovableDisks() {
  platform::SetRemovableDiskSource(nullptr);
  delete alive_;
}

QString TestRemovableDisks::Entry(const QString& folder) {
  // Normalizes to a trailing '/', so "/media/a" and "/media/a/" name one disk.
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TestRemovableDisks::Insert(const QString& folder) {
  const QString entry = Entry(folder);
  // Inserting a disk that is already there keeps a single entry but still posts a notice.
  if (!disks_.contains(entry)) {
    disks_ << entry;
    disks_.sort();
  }
  Post();
  return entry;
}

void TestRemovableDisks::Eject(const QString& folder) {
  disks_.removeAll(Entry(folder));
  Post();
}

void TestRemovableDisks::Touch() { Post(); }

int TestRemovableDisks::Subscribe(Notice notice) {
  const int handle = nextHandle_++;
  notices_.emplace(handle, std::move(notice));
  return handle;
}

void TestRemovableDisks::Post() {
  QMetaObject::invokeMethod(
      alive_,
      [this] {
        // A notice may unsubscribe; one dropped meanwhile gets none.
        std::vector<int> handles;
        for (const auto& [handle, notice] : notices_) handles.push_back(handle);
        for (int handle : handles) {
          const auto it = notices_.find(handle);
          if (it == notices_.end()) continue;
          // The notice is copied before the call, so a notice that unsubscribes itself does not
          // destroy the function while it runs.
          const Notice notice = it->second;
          if (notice) notice();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace testsupport
