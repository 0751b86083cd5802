// Connecting to the meter and letting it go; the port's and the system's
// device notices.

#include <QAction>

#include "meter_console/ufrmMain.h"

void TfrmMain::mmMeterConnectClick(QObject* /*Sender*/) { mmMeterConnect->setChecked(false); }
