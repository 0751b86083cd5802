#pragma once
// A file the program writes for the user (an export): written under a
// temporary name beside its target, it takes the target's name only in
// Commit, so a failed or abandoned write leaves an older file of that name
// as it was and no part of the new one behind. Errors throw FileError with
// the text the user is shown, naming the file and the reason.
//
// Writes go straight to the system: a short write is an error at once.
// (Through Qt's own write buffer, a write that fails only when the buffer is
// flushed at commit would still be committed, cut short.)

#include <QSaveFile>
#include <QString>
#include <stdexcept>

namespace platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString Text() const { return QString::fromUtf8(what()); }
};

class SaveFile {
 public:
  // "Cannot create file "<path>". <reason>" when it cannot be created (a
  // missing or read-only folder, a folder of that name).
  explicit SaveFile(const QString& path);
  // Destroyed without Commit, it leaves the target as it was.
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // "Cannot write file "<path>". <reason>" unless every byte was written.
  void Write(const char* data, qint64 size);
  // Puts the file in place of the target; the same error when it cannot.
  void Commit();

 private:
  [[noreturn]] void ThrowWriteError() const;

  QString path_;
  QSaveFile file_;
};

}  // namespace platform
