#pragma once
// A folder of its own for a test that writes files, removed with it.

#include <stdlib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <system_error>

namespace testsupport {

// A new folder in the temporary folder (TMPDIR), removed with all it holds
// by the bytes of each name. QTemporaryDir removes through QString and
// leaves a name that is not UTF-8 behind, and with it the folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    const QString name = QCoreApplication::applicationName();
    QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') +
                                        (name.isEmpty() ? QStringLiteral("kqv") : name)) +
                      "-XXXXXX";
    if (::mkdtemp(path.data()) != nullptr) bytes_ = path;
  }
  ~ScratchFolder() {
    if (bytes_.isEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(bytes_.toStdString(), ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool isValid() const { return !bytes_.isEmpty(); }
  QString path() const { return QFile::decodeName(bytes_); }
  QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

 private:
  QByteArray bytes_;
};

// Where the session names no runtime folder (XDG_RUNTIME_DIR: CI, ssh),
// Qt makes one in the temporary folder and leaves it there. A test program
// that holds this names one of its own, removed when the program ends.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    dir_.emplace();
    if (dir_->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()));
  }

 private:
  std::optional<ScratchFolder> dir_;
};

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
  ScratchFolder dir_;
};

}  // namespace testsupport
