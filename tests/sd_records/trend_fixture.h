#pragma once
// Trend records built in a temporary folder, and a check that a channel
// read holds exactly the points it should, each with its own time.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "meter_protocol/uTypeDef.h"
#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"
#include "tests/support/trend_builder.h"

namespace trendtest {

using testsupport::TrendRecordSpec;
using testsupport::TrendSample;
using testsupport::TrendStat;

class TrendFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString Build(const TrendRecordSpec& spec, const QString& name = QStringLiteral("R0001")) {
    const QString folder = dir.filePath(name);
    testsupport::WriteTrendRecord(folder, spec);
    return folder;
  }
  static QString DataFile(const QString& folder) { return QDir(folder).filePath("DATA.DAT"); }

  // Builds the record and reads its state; the state must take it.
  TTrendRecordState BuildAndRead(const TrendRecordSpec& spec) {
    folder = Build(spec);
    TTrendRecordState state;
    EXPECT_TRUE(state.Read(folder));
    return state;
  }

  // The whole record of channel `c`, as the trend view reads it.
  bool ReadAll(const TTrendRecordState& state, int c, TTrendValue& v, bool checkNan = true) {
    return GetSDTrend(state, DataFile(folder), state.SDTrnedTimeStart(), state.SDTrnedTimeStop(), c,
                      v, checkNan);
  }

  QTemporaryDir dir;
  QString folder;
};

// Points first..last of channel c, as the builder stored them, each with
// its own time, the three time arrays alike.
inline ::testing::AssertionResult HoldsPoints(const TTrendValue& v, const TTrendRecordState& state,
                                              int c, int64_t first, int64_t last) {
  const qsizetype n = last - first + 1;
  for (const auto* a : {&v.Avg, &v.Max, &v.Min})
    if ((*a)[0].size() != n || (*a)[1].size() != n)
      return ::testing::AssertionFailure() << "length " << (*a)[1].size() << ", want " << n;
  if (v.Max[0] != v.Avg[0] || v.Min[0] != v.Avg[0])
    return ::testing::AssertionFailure() << "time arrays differ";
  for (qsizetype k = 0; k < n; ++k) {
    const int64_t p = first + k;
    if (v.Avg[1][k] != TrendSample(c, p, TrendStat::Avg) ||
        v.Max[1][k] != TrendSample(c, p, TrendStat::Max) ||
        v.Min[1][k] != TrendSample(c, p, TrendStat::Min))
      return ::testing::AssertionFailure() << "entry " << k << " is not point " << p
                                           << " of channel " << c << ": avg " << v.Avg[1][k];
    if (v.Avg[0][k] != state.PointTime(p))
      return ::testing::AssertionFailure()
             << "entry " << k << " is not at point " << p << "'s time";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace trendtest
