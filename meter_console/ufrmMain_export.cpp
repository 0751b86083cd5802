// The Export command: the seven live lists into a CSV file or a workbook
// the user names, which is then opened with the desktop.

#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <optional>

#include "meter_console/live_export.h"
#include "meter_console/ufrmMain.h"
#include "platform/busy_cursor.h"
#include "platform/desktop_open.h"
#include "platform/dialogs.h"
#include "platform/save_file.h"

void TfrmMain::mmExportClick() {
  platform::FileDialogOptions options;
  options.filter = QStringLiteral("Excel File|*.xls|CSV File|*.csv");
  options.defaultExt = QStringLiteral("*.xls");
  const std::optional<QString> fileName = platform::Dialogs().SaveFileName(this, options);
  if (!fileName) return;
  const TExportFormat format = ExportFormatOf(*fileName);
  if (format == TExportFormat::None) return;

  // The lists as they stand now, always in this order.
  const std::array<TLiveTable, 7> tables = {{
      {QStringLiteral("Measure Data"), lvMeasure200msData->model()},
      {QStringLiteral("Harmonics-U"), lvHarmU->model()},
      {QStringLiteral("Harmonics-I"), lvHarmI->model()},
      {QStringLiteral("Harmonics-P"), lvHarmP->model()},
      {QStringLiteral("Interharmonics-U"), lviHarmU->model()},
      {QStringLiteral("Interharmonics-I"), lviHarmI->model()},
      {QStringLiteral("Flick"), lvFlick->model()},
  }};
  try {
    platform::BusyCursor busy;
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
