#pragma once
// A workbook of text cells, written in process by libxlsxwriter in the
// Office Open XML format: named sheets in the order they were added, and
// the sheet that opens first. Each sheet is written row by row in rising
// order; the library keeps only the current row of a sheet in memory, so a
// long table costs little.
//
// The workbook is built in a temporary file and then written to its target
// through a SaveFile, so the file appears under its name only when SaveAs
// succeeds. Errors throw FileError; a workbook that is not saved leaves
// nothing behind.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QTemporaryFile>
#include <vector>

#include "platform/save_file.h"

struct lxw_workbook;
struct lxw_worksheet;

namespace platform {

class WorkbookWriter {
 public:
  WorkbookWriter();  // FileError when no temporary file can be made
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // Adds a sheet behind the others; returns its index (from 0).
  int AddSheet(const QString& name);
  // A text cell; row and column count from 0. An empty text leaves the cell
  // empty. FileError for a row before one already written in this sheet or
  // beyond the format's 1,048,576 rows.
  void WriteText(int sheet, int row, int column, QStringView text);
  // The sheet shown when the workbook is opened.
  void Activate(int sheet);
  // Writes the workbook to `path`, replacing a file of that name. Once only.
  void SaveAs(const QString& path);

 private:
  [[noreturn]] void Fail(int error) const;

  QTemporaryFile built_;
  // Where the library keeps its own temporary files while the book is
  // built: the user's temporary folder, as for the book itself.
  QByteArray tmpdir_;
  lxw_workbook* book_ = nullptr;
  std::vector<lxw_worksheet*> sheets_;
  QStringEncoder encoder_{QStringConverter::Utf8};
  QByteArray utf8_;  // the cell text being written
};

}  // namespace platform
