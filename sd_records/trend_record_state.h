#pragma once
// The trend record shown last: its profile, point spacing, start and stop,
// and the folder it was read from. The trend view reads it when a record
// folder is chosen; the view's channel loads and the trend export read
// values against it (the export from a worker thread, on a copy: the state
// is a plain value of about 6 KB that any thread may copy).

#include <QByteArray>
#include <cstdint>

#include "meter_protocol/trend_record.h"
#include "platform/date_time.h"
#include "platform/file_path.h"

class TTrendRecordState {
 public:
  // Reads the record in `folder` (a trailing separator is allowed): its
  // profile NTDPRO.SET and the point count of its length file. On success
  // the state becomes that record's. It is refused, and the state left as
  // it was, when the profile is missing or shorter than a profile, its
  // interval index lies outside the table, its start is no date, or its last
  // point would lie beyond the year 9999. A record without points keeps the
  // stop time of the record read before.
  bool Read(const platform::FilePath& folder);

  // True when the state holds the record of `folder`, read without fault.
  bool IsReadFrom(const platform::FilePath& folder) const;

  const TcdNTDProfile_Typedef& Profile() const { return FProfile; }
  // Seconds between two points; 0 until a record has been read.
  int64_t SDTrendTimeInterval() const { return FSDTrendTimeInterval; }
  platform::TDateTime SDTrnedTimeStart() const { return FSDTrnedTimeStart; }
  // Time of the last point (see Read for a record without points).
  platform::TDateTime SDTrnedTimeStop() const { return FSDTrnedTimeStop; }
  // Points the length file held when the record was read.
  int64_t PointCount() const { return FPointCount; }

  // Point p's own time: the start plus p intervals, to the millisecond,
  // for p up to LastDatedPoint().
  platform::TDateTime PointTime(int64_t p) const;
  // The times of points first .. first + n - 1, as PointTime gives them.
  void PointTimes(int64_t first, int64_t n, platform::TDateTime* times) const;
  // The last point whose time lies within the year 9999.
  int64_t LastDatedPoint() const;

 private:
  TcdNTDProfile_Typedef FProfile{};
  int64_t FSDTrendTimeInterval = 0;
  platform::TDateTime FSDTrnedTimeStart = 0;
  platform::TDateTime FSDTrnedTimeStop = 0;
  int64_t FStartMs = 0;  // FSDTrnedTimeStart in milliseconds
  int64_t FPointCount = 0;
  QByteArray FFolder;  // absolute and clean, without a trailing separator
};
