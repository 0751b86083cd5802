/*
 * Turns a read trend record into the texts of the property list, one per row and in the order of
 * TrendPropertyRows, whose Initial column stands until a record is read. Interval and duration
 * come from table lookups that also give the unit, and the stop time shows only when the record
 * holds points.
 */
#include "sd_records/trend_properties.h"

#include "meter_protocol/uTypeDef.h"
#include "platform/text_format.h"
#include "sd_records/trend_record_state.h"

// TrendPropertyTexts returns its texts in this order, and TREND_ROW_NORMAL_STOP counts in it too:
// Normal Stop is the sixth row, index 5.
const std::array<TTrendPropertyRow, TREND_PROPERTY_ROW_COUNT> TrendPropertyRows = {{
    {"No.", "0000"},
    {"Start Time", cNoTrendTime},
    {"Stop Time", cNoTrendTime},
    {"Enable Time", "forever"},
    {"Interval", "0 sec"},
    {"Normal Stop", "True"},
    {"Points Count", "0"},
}};

namespace {

QString Amount(uint64_t value, const QString& unit) {
  return QStringLiteral("%1 %2").arg(value).arg(unit);
}

QString EnableTimeText(uint32_t index) {
  // A duration the table does not know is shown as unknown, not as the
  // "Forever" of an unlimited recording.
  if (index >= Enable_Times.size()) return QStringLiteral("-");
  QString unit;
  const uint64_t v = GetEnableTimes(index, unit);
  return v == 0 ? QStringLiteral("Forever") : Amount(v, unit);
}

}  // namespace

std::array<QString, TREND_PROPERTY_ROW_COUNT> TrendPropertyTexts(
    const platform::FilePath& FolderName, const TTrendRecordState& Record) {
  const TcdNTDTime_Typedef& time = Record.Profile().Time;
  const int64_t n = Record.PointCount();
  QString unit;
  // GetDataInterval fills `unit`, and Amount joins the number and that unit with one space.
  const uint64_t interval = GetDataInterval(time.RecordSetup.Data_Interval, unit);
  // For a folder named R0001 the number reads 0001. A record without points keeps the stop time of
  // the record read before, so the placeholder is shown instead.
  return {
      FolderName.NameText().mid(1),
      platform::DateTimeToStr(Record.SDTrnedTimeStart()),
      n > 0 ? platform::DateTimeToStr(Record.SDTrnedTimeStop()) : QString::fromLatin1(cNoTrendTime),
      EnableTimeText(time.RecordSetup.Enable_Time),
      Amount(interval, unit),
      time.StopPoint > 0 ? QStringLiteral("True") : QStringLiteral("False"),
      QString::number(n),
  };
}
