/*
 * Keeps a path as the bytes the system calls take; the name and the folder are cut at the last
 * '/', and only the text shown to the user is decoded.
 */
#include "platform/file_path.h"

#include <sys/stat.h>

#include <QFile>

namespace platform {

FilePath::FilePath(const QString& text) : bytes_(QFile::encodeName(text)) {}

QByteArrayView FilePath::Name() const {
  // With no slash lastIndexOf gives -1, so the slice starts at 0 and the whole path is the name;
  // "a/b" gives "b" and "a/" gives an empty name.
  return QByteArrayView(bytes_).sliced(bytes_.lastIndexOf('/') + 1);
}

FilePath FilePath::Folder() const {
  const qsizetype slash = bytes_.lastIndexOf('/');
  if (slash < 0) return QByteArray(".");
  if (slash == 0) return QByteArray("/");
  return bytes_.left(slash);
}

FilePath FilePath::Join(QByteArrayView name) const {
  // An empty folder gives the bare name, not "/name".
  if (bytes_.isEmpty()) return name.toByteArray();
  const bool slash = bytes_.endsWith('/');
  QByteArray joined;
  joined.reserve(bytes_.size() + (slash ? 0 : 1) + name.size());
  joined.append(bytes_);
  if (!slash) joined.append('/');
  joined.append(name);
  return joined;
}

QString FilePath::Text() const { return QFile::decodeName(bytes_); }

QString FilePath::NameText() const { return QString::fromLocal8Bit(Name()); }

bool Exists(const FilePath& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace platform
