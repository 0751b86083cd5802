// Program entry: the application object, the main window and the trend
// export dialog, then the event loop. The program ends when the main window
// closes; an exception that escapes an event handler is shown by the
// application object and the program carries on.

#include <memory>

#include "meter_console/ufrmMain.h"
#include "platform/application.h"
#include "sd_records/ufrmExportSet.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KQV71A"));

  auto mainWindow = std::make_unique<TfrmMain>();
  frmMain = mainWindow.get();
  auto exportDialog = std::make_unique<TfrmTrendExportSet>();
  frmTrendExportSet = exportDialog.get();

  mainWindow->showMaximized();
  const int result = QApplication::exec();
  frmTrendExportSet = nullptr;
  frmMain = nullptr;
  return result;
}
