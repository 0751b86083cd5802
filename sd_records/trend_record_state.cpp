/*
 * Reads a record folder into the state all at once. Each step works on a copy, and the copy
 * replaces the state only when the profile, interval index, start date and point count all pass,
 * so a refused read leaves the old record whole. The folder is kept as a normalized absolute key,
 * which IsReadFrom compares against later reads. Point times are counted in whole milliseconds
 * from the start, one interval apart, through trend_time.
 */
#include "sd_records/trend_record_state.h"

#include <filesystem>
#include <string>

#include "sd_records/trend_files.h"
#include "sd_records/trend_time.h"

namespace {

// Paths of one folder written in other ways ("R0001/", "./R0001") give one
// key. Worked out on the bytes, which std::filesystem keeps as they are.
QByteArray FolderKey(const platform::FilePath& folder) {
  std::error_code error;
  std::string key =
      std::filesystem::absolute(folder.Bytes().toStdString(), error).lexically_normal().native();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return QByteArray::fromStdString(key);
}

}  // namespace

bool TTrendRecordState::Read(const platform::FilePath& folder) {
  TTrendRecordState next = *this;
  if (!ReadTrendProfile(folder, next.FProfile)) return false;
  const uint32_t index = next.FProfile.Time.RecordSetup.Data_Interval;
  // An index past the end of Data_Interval would read outside the table.
  if (index >= Data_Interval.size()) return false;
  next.FSDTrendTimeInterval = static_cast<int64_t>(Data_Interval[index]);
  try {
    // GetDateTimeFromInt64 throws EConvertError for a start that is no date, and that refuses the
    // read like any other failure.
    next.FSDTrnedTimeStart = GetDateTimeFromInt64(next.FProfile.Time.Starttime64);
  } catch (const platform::EConvertError&) {
    return false;
  }
  if (!trend_time::ToMs(next.FSDTrnedTimeStart, next.FStartMs)) return false;
  next.FPointCount = GetSDTrendPtCount(folder);
  if (next.FPointCount > 0) {
    // Refusing here means PointTime stays within years 1..9999 for every point the length file
    // holds.
    if (next.FPointCount - 1 > next.LastDatedPoint()) return false;
    next.FSDTrnedTimeStop = next.PointTime(next.FPointCount - 1);
  }
  // Set last, so a key only ever names a record that was read whole.
  next.FFolder = FolderKey(folder);
  *this = next;
  return true;
}

bool TTrendRecordState::IsReadFrom(const platform::FilePath& folder) const {
  // An empty key means no record has been read, and that matches no folder.
  return !FFolder.isEmpty() && FFolder == FolderKey(folder);
}

int64_t TTrendRecordState::LastDatedPoint() const {
  // Points whose time still fits before cLastMs: a start 10000 ms before it with a 1 s interval
  // gives 10. With no interval yet the result is -1, so no point counts as dated.
  return FSDTrendTimeInterval > 0 ? (trend_time::cLastMs - FStartMs) / (FSDTrendTimeInterval * 1000)
                                  : -1;
}

platform::TDateTime TTrendRecordState::PointTime(int64_t p) const {
  // The offset is added in integer milliseconds and made a date-time value once, so no rounding
  // builds up across points.
  return trend_time::FromMs(FStartMs + p * FSDTrendTimeInterval * 1000);
}

void TTrendRecordState::PointTimes(int64_t first, int64_t n, platform::TDateTime* times) const {
  const int64_t step = FSDTrendTimeInterval * 1000;
  trend_time::FromMsSteps(FStartMs + first * step, step, times, n);
}
