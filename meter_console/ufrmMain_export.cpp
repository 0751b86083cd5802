// The Export command: the seven live lists into a CSV file or a workbook
// the user names, which is then opened with the desktop.

#include <QAbstractItemView>
#include <QGuiApplication>
#include <array>
#include <optional>

#include "meter_console/live_export.h"
#include "meter_console/ufrmMain.h"
#include "platform/desktop_open.h"
#include "platform/dialogs.h"
#include "platform/save_file.h"

namespace {

struct TTableName {
  const char* Title;
  const char* List;  // the list's objectName
};

constexpr std::array<TTableName, 7> kTables = {{
    {"Measure Data", "lvMeasure200msData"},
    {"Harmonics-U", "lvHarmU"},
    {"Harmonics-I", "lvHarmI"},
    {"Harmonics-P", "lvHarmP"},
    {"Interharmonics-U", "lviHarmU"},
    {"Interharmonics-I", "lviHarmI"},
    {"Flick", "lvFlick"},
}};

class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void TfrmMain::mmExportClick() {
  platform::FileDialogOptions options;
  options.filter = QStringLiteral("Excel File|*.xls|CSV File|*.csv");
  options.defaultExt = QStringLiteral("*.xls");
  const std::optional<QString> fileName = platform::Dialogs().SaveFileName(this, options);
  if (!fileName) return;
  const TExportFormat format = ExportFormatOf(*fileName);
  if (format == TExportFormat::None) return;

  // The lists as they stand now, found by name.
  std::array<TLiveTable, kTables.size()> tables;
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    tables[i].Title = QString::fromLatin1(kTables[i].Title);
    const auto* list = findChild<QAbstractItemView*>(QString::fromLatin1(kTables[i].List));
    tables[i].Model = list != nullptr ? list->model() : nullptr;
  }
  try {
    BusyCursor busy;
    if (format == TExportFormat::Csv)
      SaveToCsv(*fileName, tables);
    else
      SaveToExcel(*fileName, tables);
  } catch (const platform::FileError& error) {
    platform::ShowApplicationError(error.Text());
    return;
  }
  // Only the file just written goes to the desktop.
  platform::OpenWithDesktop(*fileName);
}
