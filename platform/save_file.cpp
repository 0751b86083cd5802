#include "platform/save_file.h"

namespace platform {

SaveFile::SaveFile(const QString& path) : path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(path_, file_.errorString())
                        .toStdString());
}

void SaveFile::ThrowWriteError() const {
  throw FileError(
      QStringLiteral("Cannot write file \"%1\". %2").arg(path_, file_.errorString()).toStdString());
}

void SaveFile::Write(const char* data, qint64 size) {
  // A short write is followed by one that tells why it stopped.
  while (size > 0) {
    const qint64 written = file_.write(data, size);
    if (written <= 0) ThrowWriteError();
    data += written;
    size -= written;
  }
}

void SaveFile::Commit() {
  if (!file_.commit()) ThrowWriteError();
}

}  // namespace platform
