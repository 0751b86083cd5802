#pragma once
// Every sync a save makes, of a file or of a folder, for the life of the
// object: in order, with what was synced, in place of the system's calls.
// A test looks at the disk as each sync finds it, or fails a sync.

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <functional>
#include <vector>

#include "platform/save_file.h"

namespace testsupport {

class SyncRecorder {
 public:
  struct Sync {
    bool folder;   // a folder, not a file
    QString path;  // what was synced: a folder, or a file under its temporary name
  };
  // Called at each sync before it is made; returns 0 to let the system sync,
  // or an errno the sync fails with.
  using Answer = std::function<int(const Sync&)>;

  explicit SyncRecorder(Answer answer = {}) : answer_(std::move(answer)) {
    platform::SetSyncCall([this](int fd) {
      struct stat st {};
      const Sync sync{::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode),
                      QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget()};
      syncs.push_back(sync);
      if (const int error = answer_ ? answer_(sync) : 0) {
        errno = error;
        return -1;
      }
      return sync.folder ? ::fsync(fd) : ::fdatasync(fd);
    });
  }
  ~SyncRecorder() { platform::SetSyncCall({}); }
  SyncRecorder(const SyncRecorder&) = delete;
  SyncRecorder& operator=(const SyncRecorder&) = delete;

  // The folders synced, in order.
  std::vector<QString> Folders() const {
    std::vector<QString> folders;
    for (const Sync& sync : syncs)
      if (sync.folder) folders.push_back(sync.path);
    return folders;
  }

  std::vector<Sync> syncs;

 private:
  Answer answer_;
};

}  // namespace testsupport
