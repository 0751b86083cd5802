#pragma once
// The two recordings the trend benchmarks read, written once per program
// into a scratch folder: a one-day one-second one (86,400 points, 2,700
// blocks, 179 MB) and a 30-day one (2.6 million points) whose 5 GiB data
// file is sparse.

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"
#include "tests/support/trend_builder.h"

namespace benchtrend {

struct Recording {
  Recording(const QString& folder, int64_t points, bool sparse) : folder(folder), points(points) {
    testsupport::TrendRecordSpec spec;
    spec.points = points;
    if (sparse) spec.writeBlock = [](int64_t b) { return b % 10000 == 0; };
    testsupport::WriteTrendRecord(folder, spec);
    if (!state.Read(folder)) std::fprintf(stderr, "cannot read %s\n", qPrintable(folder));
  }
  QString DataFile() const { return QDir(folder).filePath("DATA.DAT"); }
  // The whole record of one channel, as the trend view reads it.
  bool ReadChannel(int channel, TTrendValue& v) const {
    return GetSDTrend(state, DataFile(), state.SDTrnedTimeStart(), state.SDTrnedTimeStop(), channel,
                      v, true);
  }

  QString folder;
  int64_t points;
  TTrendRecordState state;
};

// 0 the day, 1 the month.
inline const Recording& Pick(int64_t which) {
  static QTemporaryDir scratch;
  static const Recording day(scratch.filePath("day"), 86400, false);
  static const Recording month(scratch.filePath("month"), 30 * 86400, true);
  return which == 0 ? day : month;
}

}  // namespace benchtrend
