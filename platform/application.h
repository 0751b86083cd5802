#pragma once
// The application object. An exception that escapes an event handler goes
// to the application's error display and the program carries on, as the
// user of a desktop program expects; it never ends the program.

#include <QApplication>

namespace platform {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
