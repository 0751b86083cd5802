#include "platform/save_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

SyncCall& InstalledSyncCall() {
  static SyncCall call;
  return call;
}

int SyncToDisk(int fd) {
  const SyncCall& call = InstalledSyncCall();
  return call ? call(fd) : ::fdatasync(fd);
}

}  // namespace

void SetSyncCall(SyncCall call) { InstalledSyncCall() = std::move(call); }

SaveFile::SaveFile(const QString& path) : path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(path_, file_.errorString())
                        .toStdString());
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
  if (SyncToDisk(file_.handle()) != 0) ThrowWriteError(qt_error_string(errno));
  synced_ = true;
}

void SaveFile::Commit() {
  if (!synced_) Sync();
  if (!file_.commit()) ThrowWriteError(file_.errorString());
}

}  // namespace platform
