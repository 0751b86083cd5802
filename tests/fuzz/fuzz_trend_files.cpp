// A trend record folder made from the input: profile, length file and data
// file, then read as the trend view and the export read it. No input may
// crash the readers or read outside the files; a read that succeeds returns
// whole, ordered points.
//
// Input: that of trend_folder.h, the channel byte read as channel - 86
// (int8) and flags 1 as CheckNan.

#include <QDir>
#include <cmath>
#include <cstdint>

#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"
#include "tests/fuzz/trend_folder.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) fuzz::Fail("trend files", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto in = fuzz::TrendFolderInput::Of(data, size);
  if (!in) return 0;
  const int channel = static_cast<int8_t>(in->channel) + 86;
  const bool checkNan = (in->flags & 1) != 0;

  static const fuzz::TrendFolder folder;
  folder.Write(*in);
  const QDir& dir = folder.Dir();
  const QString dataFile = folder.DataFile();

  TTrendRecordState state;
  const bool read = state.Read(dir.path());
  Check(read == state.IsReadFrom(dir.path()), "state and its folder disagree");
  if (read) Check(state.SDTrendTimeInterval() >= 1, "state without an interval");
  Check(GetSDTrendPtCount(dir.path()) >= 0, "negative point count");

  const double quarter = static_cast<double>(state.SDTrendTimeInterval()) / 4 / 86400;
  TTrendValue v;
  const bool ok =
      GetSDTrend(state, dataFile, state.SDTrnedTimeStart() + in->startQuarters * quarter,
                 state.SDTrnedTimeStop() - in->stopQuarters * quarter, channel, v, checkNan);
  Check(read || !ok, "values read without a record");
  const qsizetype n = v.Avg[0].size();
  for (const auto* a : {&v.Avg, &v.Max, &v.Min})
    Check((*a)[0] == v.Avg[0] && (*a)[1].size() == n, "arrays of different lengths");
  Check(ok || n == 0, "a refused read touched the values");
  for (qsizetype k = 1; k < n; ++k) Check(v.Avg[0][k] > v.Avg[0][k - 1], "times out of order");
  if (checkNan)
    for (qsizetype k = 0; k < n; ++k)
      Check(std::isfinite(v.Avg[1][k]) && std::isfinite(v.Max[1][k]) && std::isfinite(v.Min[1][k]),
            "an invalid number passed CheckNan");
  return 0;
}
