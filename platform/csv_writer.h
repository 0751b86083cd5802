#pragma once
// A CSV file as spreadsheet programs read it: fields joined by ",", every
// line ended by CR LF, and a field put in double quotes (its own quotes
// doubled) only when it holds a ",", a double quote, a CR or a LF, so a file
// without such fields is byte for byte the plain join. Text goes out in the
// user's locale encoding (Qt takes UTF-8 on Linux) without a byte order mark.
//
// The file is written through a SaveFile: it takes the target's name only in
// Commit, and errors throw FileError.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <cstddef>
#include <string_view>

#include "platform/save_file.h"

namespace platform {

class CsvWriter {
 public:
  // FileError when the file cannot be created (a missing or read-only
  // folder, a folder of that name).
  explicit CsvWriter(const QString& path);
  // Destroyed without Commit, it leaves the target as it was.
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // The next field of the current line.
  void Field(QStringView text);
  // A field already in the file's encoding, such as a number the caller
  // wrote into a char buffer: copied as it is (quoted as text would be).
  void Field(std::string_view bytes);
  // A field that `write` puts straight into the file's buffer, for the
  // millions of numbers of a large export: write(first, last) writes at
  // most `maxSize` bytes in the file's encoding and returns their end, as
  // the char writers of number_chars.h and date_time_chars.h do. Quoted as
  // text would be.
  template <typename Write>
  void FieldBy(std::size_t maxSize, Write&& write) {
    Separate();
    const qsizetype at = buffer_.size();
    buffer_.resize(at + static_cast<qsizetype>(maxSize));
    char* first = buffer_.data() + at;
    const char* end = write(first, first + maxSize);
    // A writer that found no room wrote nothing useful: too small a
    // maxSize is the caller's fault, and leaves the field empty.
    buffer_.resize(end ? end - buffer_.constData() : at);
    EndField(at);
  }
  // Ends the current line (an empty one when no field was written).
  void EndLine();
  // Writes out what is buffered and puts it on the disk, so that Commit has
  // only to put the file in place (a group of files can then all be on the
  // disk before any of them takes its name). FileError.
  void Sync();
  // Writes what is buffered, syncs it and puts the file in place, then syncs
  // its folder unless the caller does (SaveFile::Commit). FileError.
  void Commit(SaveFile::Folder folder = SaveFile::Folder::Sync);
  // The folder it takes its name in (SaveFile::TargetFolder).
  const QString& TargetFolder() const { return file_.TargetFolder(); }

 private:
  void Flush();
  void Separate();
  // Quotes the field that starts at `at` where it needs it.
  void EndField(qsizetype at);

  SaveFile file_;
  QStringEncoder encoder_;
  QByteArray buffer_;
  bool lineHasField_ = false;
};

}  // namespace platform
