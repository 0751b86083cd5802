#pragma once
// The busy cursor for the life of the object: the sign of a wait too short
// for a progress dialog. Main thread.

#include <QGuiApplication>

namespace platform {

class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
