#pragma once
// The live tables written out as the lists show them: one CSV file holding
// every table, or a workbook with one sheet per table. Each table is read
// through its list's model: the column captions from the header, then each
// row's cells (the row caption first) as text. Main thread, where the lists
// change.

#include <QString>
#include <span>

class QAbstractItemModel;

namespace platform {
class CsvWriter;
class WorkbookWriter;
}  // namespace platform

struct TLiveTable {
  QString Title;
  const QAbstractItemModel* Model;  // the list's
};

enum class TExportFormat { None, Csv, Workbook };

// By the file name's extension in any letter case: ".csv" and ".xls";
// anything else (".xlsx", none) writes nothing.
TExportFormat ExportFormatOf(const QString& FileName);

// One table: its title line, its caption line, a line per row, an empty line.
void AddValueToCsv(platform::CsvWriter& Lst, const QAbstractItemModel* ListView,
                   const QString& Desc);
// All tables, in order, into one file. platform::FileError.
void SaveToCsv(const QString& FileName, std::span<const TLiveTable> Tables);

// One table into one sheet: captions in the first row, each list row below.
void AddValueToExcel(platform::WorkbookWriter& Excel, int Sheet,
                     const QAbstractItemModel* ListView);
// A sheet per table, named by its title, the first one active. Any failure
// throws platform::FileError with kExcelFailed.
void SaveToExcel(const QString& FileName, std::span<const TLiveTable> Tables);

inline const QString kExcelFailed =
    QStringLiteral("Failed to create file,excel may not be installed.");
