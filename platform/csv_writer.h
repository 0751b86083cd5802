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
  // Ends the current line (an empty one when no field was written).
  void EndLine();
  // Writes what is buffered and puts the file in place. FileError.
  void Commit();

 private:
  void Separate();
  void Flush();

  SaveFile file_;
  QStringEncoder encoder_;
  QByteArray buffer_;
  bool lineHasField_ = false;
};

}  // namespace platform
