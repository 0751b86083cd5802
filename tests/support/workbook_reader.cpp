/*
 * Reads a workbook back by running an inline Python script under openpyxl. The script prints the
 * sheet names, the active sheet, every row as text and the cells that are not strings as one JSON
 * object. ReadWorkbook copies that object field by field into a WorkbookContent.
 */
#include "tests/support/workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace testsupport {

namespace {

// The script opens the file from a handle, not by name, so the ".xls" extension does not decide
// the format. It emits a missing cell as "" and any other value through str().
const char* const kScript = R"(
import json, sys, openpyxl
# By content, as spreadsheet programs open a workbook under the ".xls" name.
book = openpyxl.load_workbook(open(sys.argv[1], "rb"))
out = {"sheets": book.sheetnames, "active": book.active.title, "rows": {}, "nonText": []}
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                cells.append("")
                continue
            if cell.data_type != "s":
                out["nonText"].append(sheet.title + "!" + cell.coordinate)
            cells.append(str(cell.value))
        rows.append(cells)
    out["rows"][sheet.title] = rows
print(json.dumps(out))
)";

}  // namespace

std::optional<WorkbookContent> ReadWorkbook(const QString& path, QString* error) {
  QProcess python;
  // Debian's interpreter, which has the packaged reader.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
  // A timeout after 60 s, a crash or a nonzero exit are all failures. The error then joins the
  // script's stderr with QProcess's own message.
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0) {
    if (error) *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
    return std::nullopt;
  }
  const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  WorkbookContent content;
  for (const QJsonValue& name : json[QStringLiteral("sheets")].toArray())
    content.sheets << name.toString();
  content.active = json[QStringLiteral("active")].toString();
  const QJsonObject rows = json[QStringLiteral("rows")].toObject();
  for (auto sheet = rows.begin(); sheet != rows.end(); ++sheet) {
    // operator[] creates the entry, so a sheet with no rows still appears, with an empty list.
    QList<QStringList>& out = content.rows[sheet.key()];
    for (const QJsonValue& row : sheet.value().toArray()) {
      QStringList cells;
      for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
      out << cells;
    }
  }
  for (const QJsonValue& cell : json[QStringLiteral("nonText")].toArray())
    content.nonText << cell.toString();
  return content;
}

}  // namespace testsupport
