#pragma once
// Readers of a trend record folder: the profile, the point count of the
// length file, and one channel's values from the data file. They keep no
// state; each call opens and closes its files. Window-free, and safe on any
// thread as long as the record state they are given does not change.

#include <array>
#include <cstdint>

#include "charts/waveform_types.h"
#include "meter_protocol/trend_record.h"
#include "platform/date_time.h"
#include "platform/file_path.h"

class TTrendRecordState;

// One channel's values: [0] point times (date-time values), [1] values.
// After a read that found points all six arrays have the same length; the
// three time arrays are one shared array. A read refills arrays that
// nothing else shares in place, so one TTrendValue can serve channel after
// channel without fresh memory; arrays more than twice as long as a read
// needs are given back for fresh ones.
struct TTrendValue {
  std::array<TArrOfDouble, 2> Avg;
  std::array<TArrOfDouble, 2> Min;
  std::array<TArrOfDouble, 2> Max;
};

// The profile NTDPRO.SET of `folder`; false when it is missing or shorter
// than a profile (Profile may then hold part of it).
bool ReadTrendProfile(const platform::FilePath& folder, TcdNTDProfile_Typedef& Profile);

// T, the points of the record in FilePath (a folder, with or without a
// trailing separator), from its length file LENTH.SET; 0 when that is
// missing, unreadable or empty.
int64_t GetSDTrendPtCount(const platform::FilePath& FilePath);

// The points a read of a record between two times returns, widened
// outward to whole points: the first is the one at or before the start,
// the last the one at or after the stop (spans to the record's start and
// stop taken to the nearest second, halves upward, then to whole
// intervals). Layout.T is the length file's count at the time of asking.
struct TTrendRange {
  TTrendLayout Layout;
  int64_t First = 0;
  int64_t Last = -1;

  int64_t Count() const { return Last >= First ? Last - First + 1 : 0; }
  // The bytes the data file must hold for the read; a shorter file fails
  // it, as it always has.
  int64_t NeededFileSize() const;
};

// The range of a read of the record in Folder between StartTime and
// StopTime. False when Record was not read from Folder, a time is no date,
// or the range reaches past the last point with a date (the length file
// grew since the state was read).
bool GetSDTrendRange(const TTrendRecordState& Record, const platform::FilePath& Folder,
                     platform::TDateTime StartTime, platform::TDateTime StopTime,
                     TTrendRange& Range);

// Reads channel Chl of the data file FileName (the record's DATA.DAT)
// between StartTime and StopTime, widened outward to whole points: the
// first point is the one at or before StartTime, the last the one at or
// after StopTime (spans taken to the nearest second, halves upward). Each
// point carries its own time. With CheckNan the overload and no-value
// patterns become 0.0; otherwise the singles arrive as stored.
//
// True also when the range holds no points; Values are then left as they
// were. False, before Values are touched, when the channel lies outside
// 0..172, Record was not read from FileName's folder, a time is no date,
// or the data file is missing, not a file, or too short for the range; a
// read the system fails (a card pulled out) gives False with the values
// read so far (0.0 for the rest).
bool GetSDTrend(const TTrendRecordState& Record, const platform::FilePath& FileName,
                platform::TDateTime StartTime, platform::TDateTime StopTime, int32_t Chl,
                TTrendValue& Values, bool CheckNan);
