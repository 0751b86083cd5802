#pragma once
// A folder of its own for a test that writes files, removed with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class TempFolder {
 public:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // The file's bytes; "<missing>" when there is none.
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  bool Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  // Every file in it, hidden ones too.
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

 private:
  QTemporaryDir dir_;
};

}  // namespace testsupport
