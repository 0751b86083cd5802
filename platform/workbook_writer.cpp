/*
 * Builds an .xlsx workbook with libxlsxwriter in constant-memory mode inside a temporary file,
 * then copies the finished file to its target. The constructor reserves the temporary name and
 * opens the library's workbook on it. AddSheet and WriteText fill the workbook, and Activate picks
 * the sheet shown first. SaveAs closes the workbook, which completes the temporary file, and
 * streams it through a SaveFile. Every library error becomes a FileError through Fail.
 */
#include "platform/workbook_writer.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

namespace platform {

WorkbookWriter::WorkbookWriter()
    : built_(QDir::tempPath() + QStringLiteral("/kqv71a-workbook-XXXXXX.xlsx")) {
  // open() creates a uniquely named file from the XXXXXX template. Only its name is needed, so it
  // is closed at once; the QTemporaryFile removes it when destroyed.
  if (!built_.open())
    throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(built_.fileTemplate(), built_.errorString())
                        .toStdString());
  built_.close();
  const QByteArray name = QFile::encodeName(built_.fileName());
  // options.tmpdir points into tmpdir_, so those bytes must live as long as the workbook does.
  tmpdir_ = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  book_ = workbook_new_opt(name.constData(), &options);
  if (book_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
}

WorkbookWriter::~WorkbookWriter() {
  // SaveAs leaves book_ null because workbook_close already freed it, so this frees only a
  // workbook that was never saved.
  if (book_ != nullptr) lxw_workbook_free(book_);
}

void WorkbookWriter::Fail(int error) const {
  throw FileError(std::string("Cannot write the workbook. ") +
                  lxw_strerror(static_cast<lxw_error>(error)));
}

int WorkbookWriter::AddSheet(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  const lxw_error check = workbook_validate_sheet_name(book_, utf8.constData());
  if (check != LXW_NO_ERROR) Fail(check);
  lxw_worksheet* sheet = workbook_add_worksheet(book_, utf8.constData());
  if (sheet == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  sheets_.push_back(sheet);
  // The index is the sheet's position in sheets_, which is what WriteText and Activate take. The
  // first sheet added is 0.
  return static_cast<int>(sheets_.size()) - 1;
}

void WorkbookWriter::WriteText(int sheet, int row, int column, QStringView text) {
  // A negative row or column would wrap to a huge unsigned value, so it is reported as out of
  // range instead.
  if (row < 0 || column < 0) Fail(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
  // One buffer for every cell: the library copies the text.
  utf8_.resize(encoder_.requiredSpace(text.size()) + 1);
  char* end = encoder_.appendToBuffer(utf8_.data(), text);
  *end = '\0';
  const lxw_error error =
      worksheet_write_string(sheets_.at(static_cast<size_t>(sheet)), static_cast<lxw_row_t>(row),
                             static_cast<lxw_col_t>(column), utf8_.constData(), nullptr);
  if (error != LXW_NO_ERROR) Fail(error);
}

void WorkbookWriter::Activate(int sheet) {
  worksheet_activate(sheets_.at(static_cast<size_t>(sheet)));
}

void WorkbookWriter::SaveAs(const QString& path) {
  // Created first, so a folder that takes no file fails before the work.
  SaveFile target(path);
  lxw_workbook* book = book_;
  book_ = nullptr;  // closing frees it, also when it fails
  const lxw_error error = workbook_close(book);
  if (error != LXW_NO_ERROR) Fail(error);

  QFile built(built_.fileName());
  if (!built.open(QIODevice::ReadOnly)) Fail(LXW_ERROR_READING_TMPFILE);
  char chunk[64 * 1024];
  // read returns 0 at the end of the file and a negative count on error.
  for (qint64 n; (n = built.read(chunk, sizeof chunk)) != 0;) {
    if (n < 0) Fail(LXW_ERROR_READING_TMPFILE);
    target.Write(chunk, n);
  }
  // Commit is reached only after every chunk has been written.
  target.Commit();
}

}  // namespace platform
