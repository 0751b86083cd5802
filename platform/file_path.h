#pragma once
// A path as the system's file calls take it: the bytes of its names as the
// file system holds them, in whatever character set they were written. A
// card written by another system, or mounted with another character set,
// holds names that are no valid UTF-8; decoded to text and encoded back
// they name a file that is not there. So a path found on a card stays bytes
// from the folder walk to every open, and only what the user reads is
// decoded. The bytes are implicitly shared: a copy costs no allocation.
//
// A path held as text (a folder the user chose, one a test made) converts
// on the way in as Qt's own file classes convert it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <utility>

namespace platform {

class FilePath {
 public:
  FilePath() = default;
  FilePath(QByteArray bytes) : bytes_(std::move(bytes)) {}
  FilePath(const QString& text);

  const QByteArray& Bytes() const { return bytes_; }
  // NUL-terminated, for the system's calls.
  const char* c_str() const { return bytes_.constData(); }
  bool IsEmpty() const { return bytes_.isEmpty(); }

  // The last part: the name of the entry the path leads to.
  QByteArrayView Name() const;
  // The folder that holds the entry, as QFileInfo::path gives it: "." for a
  // bare name, "/" for an entry of the root.
  FilePath Folder() const;
  // The entry `name` of this folder; a trailing "/" is allowed.
  FilePath Join(QByteArrayView name) const;

  // For the user to read; a byte that is not UTF-8 shows as U+FFFD.
  QString Text() const;
  QString NameText() const;

  friend bool operator==(const FilePath&, const FilePath&) = default;

 private:
  QByteArray bytes_;
};

// Whether the path leads to anything (links followed).
bool Exists(const FilePath& path);

}  // namespace platform
