#include "platform/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

namespace platform {

namespace {

SyncCall& InstalledSyncCall() {
  static SyncCall call;
  return call;
}

int SyncToDisk(int fd, bool folder) {
  const SyncCall& call = InstalledSyncCall();
  if (call) return call(fd);
  return folder ? ::fsync(fd) : ::fdatasync(fd);
}

// QSaveFile writes through a symbolic link to the file it names, so the
// entry that changes is in the folder of the link's target.
QString FolderOfTarget(const QString& path) {
  QFileInfo target(path);
  for (int links = 0; target.isSymLink() && links < 100; ++links)
    target.setFile(target.symLinkTarget());
  return target.absolutePath();
}

}  // namespace

void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (SyncToDisk(fd, true) != 0) error = errno;
    ::close(fd);
  }
  // A folder that may not be read cannot be opened to be synced (EACCES),
  // and some file systems sync no folder (EINVAL): neither is a failed write.
  if (error == 0 || (fd < 0 && error == EACCES) || (fd >= 0 && error == EINVAL)) return;
  throw FileError(QStringLiteral("Cannot write folder \"%1\". %2")
                      .arg(folder, qt_error_string(error))
                      .toStdString());
}

void SetSyncCall(SyncCall call) { InstalledSyncCall() = std::move(call); }

SaveFile::SaveFile(const QString& path) : path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(path_, file_.errorString())
                        .toStdString());
  folder_ = FolderOfTarget(path_);
}

void SaveFile::ThrowWriteError(const QString& reason) const {
  throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, reason).toStdString());
}

void SaveFile::Write(const char* data, qint64 size) {
  if (size > 0) synced_ = false;
  // A short write is followed by one that tells why it stopped.
  while (size > 0) {
    const qint64 written = file_.write(data, size);
    if (written <= 0) ThrowWriteError(file_.errorString());
    data += written;
    size -= written;
  }
}

void SaveFile::Sync() {
  // Qt's own commit syncs too, but passes over a failure (an I/O error on a
  // stick) and would put the file in place all the same.
  if (SyncToDisk(file_.handle(), false) != 0) ThrowWriteError(qt_error_string(errno));
  synced_ = true;
}

void SaveFile::Commit(Folder folder) {
  if (!synced_) Sync();
  if (!file_.commit()) ThrowWriteError(file_.errorString());
  if (folder == Folder::Sync) SyncFolder(folder_);
}

}  // namespace platform
