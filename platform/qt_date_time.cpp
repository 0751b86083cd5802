/*
 * Converts between QDateTime and TDateTime through local calendar fields. A QDateTime is first
 * shifted to local time and its date and time parts are encoded. The other direction decodes the
 * parts and builds a local-time QDateTime from them.
 */
#include "platform/qt_date_time.h"

namespace platform {

TDateTime DateTimeFromQDateTime(const QDateTime& Value) {
  if (!Value.isValid()) throw EConvertError("Invalid date-time value");
  const QDateTime local = Value.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime QDateTimeFromDateTime(TDateTime Value) {
  const DateTimeParts p = DecodeDateTime(Value);
  return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MilliSecond),
                   Qt::LocalTime);
}

TDateTime Now() { return DateTimeFromQDateTime(QDateTime::currentDateTime()); }

}  // namespace platform
