// Program entry: the application object, the main window and the trend
// export dialog, then the event loop. The program ends when the main window
// closes; an exception that escapes an event handler is shown by the
// application object and the program carries on.

#include <QIcon>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "platform/application.h"
#include "sd_records/ufrmExportSet.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  // The name is also the window's class, which the desktop entry's
  // StartupWMClass names; on Wayland the desktop file name ties the window
  // to its entry and icon.
  QApplication::setApplicationName(QStringLiteral("KQV71A"));
  QGuiApplication::setDesktopFileName(QStringLiteral("kqv71a"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kqv71a.svg")));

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
