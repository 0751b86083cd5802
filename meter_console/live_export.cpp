/*
 * Writes the live tables out either as CSV or as a workbook. It reads each model through
 * headerData and index().data() with the display role, so the file holds the texts the list shows.
 * ExportFormatOf picks the writer from the file name's extension. SaveToCsv feeds every table to
 * one writer and commits once at the end. SaveToExcel adds one sheet per table and turns any
 * standard exception into a single FileError.
 */
#include "meter_console/live_export.h"

#include <QAbstractItemModel>

#include "platform/csv_writer.h"
#include "platform/workbook_writer.h"

namespace {

QString Caption(const QAbstractItemModel* Model, int Column) {
  return Model->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString Cell(const QAbstractItemModel* Model, int Row, int Column) {
  return Model->index(Row, Column).data(Qt::DisplayRole).toString();
}

}  // namespace

TExportFormat ExportFormatOf(const QString& FileName) {
  const qsizetype dot = FileName.lastIndexOf(u'.');
  // A dot before the last slash belongs to a folder, as in "logs.v2/data", which therefore has no
  // extension.
  if (dot < 0 || dot < FileName.lastIndexOf(u'/')) return TExportFormat::None;
  // The extension keeps its dot and is uppercased, so "a.Csv" compares as ".CSV".
  const QString extension = FileName.mid(dot).toUpper();
  if (extension == QLatin1String(".XLS")) return TExportFormat::Workbook;
  if (extension == QLatin1String(".CSV")) return TExportFormat::Csv;
  return TExportFormat::None;
}

void AddValueToCsv(platform::CsvWriter& Lst, const QAbstractItemModel* ListView,
                   const QString& Desc) {
  Lst.Field(Desc);
  Lst.EndLine();
  const int columns = ListView->columnCount();
  for (int c = 0; c < columns; ++c) Lst.Field(Caption(ListView, c));
  Lst.EndLine();
  const int rows = ListView->rowCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) Lst.Field(Cell(ListView, r, c));
    Lst.EndLine();
  }
  Lst.EndLine();
}

void SaveToCsv(const QString& FileName, std::span<const TLiveTable> Tables) {
  platform::CsvWriter csv(FileName);
  for (const TLiveTable& table : Tables) AddValueToCsv(csv, table.Model, table.Title);
  // Commit is reached only after every table was added; an exception thrown while adding any table
  // skips it.
  csv.Commit();
}

void AddValueToExcel(platform::WorkbookWriter& Excel, int Sheet,
                     const QAbstractItemModel* ListView) {
  const int columns = ListView->columnCount();
  for (int c = 0; c < columns; ++c) Excel.WriteText(Sheet, 0, c, Caption(ListView, c));
  const int rows = ListView->rowCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) Excel.WriteText(Sheet, r + 1, c, Cell(ListView, r, c));
}

void SaveToExcel(const QString& FileName, std::span<const TLiveTable> Tables) {
  try {
    platform::WorkbookWriter book;
    for (const TLiveTable& table : Tables) {
      const int sheet = book.AddSheet(table.Title);
      AddValueToExcel(book, sheet, table.Model);
    }
    // With no tables no sheet was added, so there is no sheet 0 to activate.
    if (!Tables.empty()) book.Activate(0);
    book.SaveAs(FileName);
  } catch (const std::exception&) {
    // Whatever failed, the user is told the one thing the export says.
    throw platform::FileError(kExcelFailed.toStdString());
  }
}
