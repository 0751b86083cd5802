#pragma once
// The date-time value beside Qt's: the PC's clock and file times arrive as
// QDateTime, and Qt's date-time editors take one. Both sides count in the
// local time of the current time zone.

#include <QDateTime>

#include "platform/date_time.h"

namespace platform {

// The local date and time of `Value`, to the millisecond. EConvertError for
// an invalid QDateTime or a year outside 1..9999.
TDateTime DateTimeFromQDateTime(const QDateTime& Value);
// `Value` as a local QDateTime. EConvertError outside 0001-01-01 .. 9999-12-31.
QDateTime QDateTimeFromDateTime(TDateTime Value);
// The PC's clock.
TDateTime Now();

}  // namespace platform
