// Program entry: the application object, the main window, the event loop.
// The program ends when the main window closes.

#include <QMainWindow>

#include "platform/application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KQV71A"));

  QMainWindow mainWindow;
  mainWindow.setWindowTitle(QStringLiteral("KQV71A v1.00"));
  mainWindow.resize(992, 662);
  mainWindow.showMaximized();
  return QApplication::exec();
}
