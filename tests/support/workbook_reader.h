#pragma once
// Reads a workbook back with an independent reader (openpyxl, Debian's
// python3-openpyxl) for tests of what the program wrote.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

struct WorkbookContent {
  QStringList sheets;  // in order
  QString active;      // the sheet that opens first
  // Per sheet, its rows from the first; an empty cell reads "".
  QMap<QString, QList<QStringList>> rows;
  // Cells that do not hold a string, as "sheet!A1".
  QStringList nonText;
};

// nullopt, with the reader's complaint in `error`, when it cannot read it.
std::optional<WorkbookContent> ReadWorkbook(const QString& path, QString* error = nullptr);

}  // namespace testsupport
