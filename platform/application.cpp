/*
 * Wraps event delivery so that an exception escaping any handler is shown through
 * ShowApplicationError instead of ending the program.
 */
#include "platform/application.h"

#include <exception>

#include "platform/dialogs.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowApplicationError(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowApplicationError(QStringLiteral("Unknown error."));
  }
  // After an error the event counts as not handled.
  return false;
}

}  // namespace platform
