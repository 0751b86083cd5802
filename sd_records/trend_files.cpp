#include "sd_records/trend_files.h"

#include <QtDebug>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/uCommon.h"
#include "platform/huge_pages.h"
#include "platform/read_only_file.h"
#include "sd_records/trend_record_state.h"
#include "sd_records/trend_time.h"

namespace {

// Points cut by a span between two times: the span to the nearest second,
// halves upward, in whole intervals.
int64_t PointsIn(int64_t fromMs, int64_t toMs, int64_t interval) {
  return (std::llabs(toMs - fromMs) + 500) / 1000 / interval;
}

// How long the data file must be for a read follows the reading rule the
// recordings have always been read by, which works in spans of 100 blocks
// from the range's first block: the file must hold the whole span that
// holds the range's last full block (though nothing past block F), and
// every tail record when the range ends among them. A file is then short or
// whole for the same ranges as it always was.
constexpr int64_t cSpanBlocks = 100;

// Gives `a` the length n, to be written whole. A buffer nothing else shares
// and that is large enough is kept: a caller that reads channel after
// channel into one TTrendValue then touches no fresh memory. One more than
// twice as large as needed is given back, so that a month's arrays do not
// stay behind a shorter record read next. Any other gets a fresh one, never
// a copy of what it held, on huge pages where it is large enough, and not
// written first: resize() would write zeros over every value, one more pass
// over memory that the read writes right after (83 MB for a month).
double* Sized(TArrOfDouble& a, qsizetype n) {
  if (a.isDetached() && a.capacity() >= n && a.capacity() <= 2 * n) {
    a.resize(n);
    return a.data();
  }
  a = TArrOfDouble();  // the old buffer goes before the new one comes
  a = TArrOfDouble(QArrayDataPointer<double>(QTypedArrayData<double>::allocate(n), n));
  platform::PrepareForWriting(a.data(), static_cast<size_t>(n) * sizeof(double));
  return a.data();
}

// Fills the three value arrays, run after run, from stored records.
class PointSink {
 public:
  PointSink(TTrendValue& values, qsizetype n, bool checkNan)
      : avg_(Sized(values.Avg[1], n)),
        max_(Sized(values.Max[1], n)),
        min_(Sized(values.Min[1], n)),
        checkNan_(checkNan) {}

  // `count` records one after the other: a channel's run of a block (at
  // most 32 records), as whole words.
  void TakeRun(const uint32_t* words, int64_t count) {
    double values[3 * TTrendLayout::cBlockPoints];
    if (checkNan_)
      Convert<true>(words, 3 * count, values);
    else
      Convert<false>(words, 3 * count, values);
    Deal(values, count, avg_ + k_, max_ + k_, min_ + k_);
    k_ += count;
  }
  // `count` records `stride` bytes apart: tail records.
  void TakeStrided(const uint8_t* records, int64_t count, int64_t stride) {
    for (int64_t i = 0; i < count; ++i, records += stride, ++k_) {
      avg_[k_] = Value(ReadU32LE(records), checkNan_);
      max_[k_] = Value(ReadU32LE(records + 4), checkNan_);
      min_[k_] = Value(ReadU32LE(records + 8), checkNan_);
    }
  }

 private:
  // A stored single as a double; with checkNan, 0.0 for the overload and
  // no-value patterns. The bits are chosen before the conversion, without
  // a branch, so that the loops below vectorize.
  static double Value(uint32_t bits, bool checkNan) {
    const uint32_t keep = checkNan ? 0u - static_cast<uint32_t>(IsNumberPattern(bits)) : ~0u;
    return std::bit_cast<float>(bits & keep);
  }
  // A run is converted word by word, then dealt out to the three arrays:
  // two loops the compiler vectorizes, where one loop over the records
  // (three words apart) stays a value at a time, and a call per value cost
  // more than reading the run.
  template <bool CheckNan>
  static void Convert(const uint32_t* __restrict words, int64_t n, double* __restrict values) {
    for (int64_t j = 0; j < n; ++j) values[j] = Value(FromLE32(words[j]), CheckNan);
  }
  static void Deal(const double* __restrict values, int64_t count, double* __restrict avg,
                   double* __restrict max, double* __restrict min) {
    for (int64_t i = 0; i < count; ++i) {
      avg[i] = values[3 * i];
      max[i] = values[3 * i + 1];
      min[i] = values[3 * i + 2];
    }
  }

  double* avg_;
  double* max_;
  double* min_;
  bool checkNan_;
  qsizetype k_ = 0;
};

}  // namespace

bool ReadTrendProfile(const platform::FilePath& folder, TcdNTDProfile_Typedef& Profile) {
  platform::ReadOnlyFile file;
  return file.Open(folder.Join("NTDPRO.SET")) && file.ReadAt(0, &Profile, sizeof Profile);
}

int64_t GetSDTrendPtCount(const platform::FilePath& FilePath) {
  platform::ReadOnlyFile file;
  uint8_t last = 0;
  if (!file.Open(FilePath.Join("LENTH.SET")) || file.Size() == 0 ||
      !file.ReadAt(file.Size() - 1, &last, 1))
    return 0;
  return TrendPointCount(file.Size(), last);
}

int64_t TTrendRange::NeededFileSize() const {
  const int64_t f = Layout.FullBlocks();
  if (Last >= TTrendLayout::cBlockPoints * f) return Layout.FileSize();
  const int64_t firstBlock = First / TTrendLayout::cBlockPoints;
  const int64_t lastBlock = Last / TTrendLayout::cBlockPoints;
  const int64_t spanEnd = firstBlock + cSpanBlocks * ((lastBlock - firstBlock) / cSpanBlocks + 1);
  return TTrendLayout::cBlockSize * std::min(spanEnd, f + 1);
}

bool GetSDTrendRange(const TTrendRecordState& Record, const platform::FilePath& Folder,
                     platform::TDateTime StartTime, platform::TDateTime StopTime,
                     TTrendRange& Range) {
  int64_t startMs, stopMs, recordStartMs, recordStopMs;
  if (!Record.IsReadFrom(Folder) || !trend_time::ToMs(StartTime, startMs) ||
      !trend_time::ToMs(StopTime, stopMs) ||
      !trend_time::ToMs(Record.SDTrnedTimeStart(), recordStartMs) ||
      !trend_time::ToMs(Record.SDTrnedTimeStop(), recordStopMs))
    return false;
  Range.Layout = TTrendLayout{GetSDTrendPtCount(Folder)};
  const int64_t interval = Record.SDTrendTimeInterval();
  Range.First = PointsIn(recordStartMs, startMs, interval);
  Range.Last = Range.Layout.T - 1 - PointsIn(recordStopMs, stopMs, interval);
  // The length file may have grown since the state was read.
  return Range.Count() == 0 || Range.Last <= Record.LastDatedPoint();
}

bool GetSDTrend(const TTrendRecordState& Record, const platform::FilePath& FileName,
                platform::TDateTime StartTime, platform::TDateTime StopTime, int32_t Chl,
                TTrendValue& Values, bool CheckNan) {
  TTrendRange range;
  if (Chl < 0 || Chl >= cdNTDDataChSize ||
      !GetSDTrendRange(Record, FileName.Folder(), StartTime, StopTime, range))
    return false;
  const int64_t n = range.Count();
  if (n == 0) return true;
  const TTrendLayout& layout = range.Layout;
  const int64_t first = range.First, last = range.Last;

  platform::ReadOnlyFile file;
  if (!file.Open(FileName)) return false;
  const int64_t needed = range.NeededFileSize();
  if (file.Size() < static_cast<uint64_t>(needed)) {
    qDebug("%s: %llu bytes, the read needs %lld", FileName.c_str(),
           static_cast<unsigned long long>(file.Size()), static_cast<long long>(needed));
    return false;
  }

  // One time array, shared by the three.
  Values.Max[0] = Values.Min[0] = TArrOfDouble();
  double* times = Sized(Values.Avg[0], n);
  Record.PointTimes(first, n, times);
  Values.Max[0] = Values.Min[0] = Values.Avg[0];
  PointSink sink(Values, n, CheckNan);

  // Full blocks: the channel's run of each block, only the points in range.
  const int64_t tailFirst = TTrendLayout::cBlockPoints * layout.FullBlocks();
  static_assert(TTrendLayout::cPointSize == 3 * sizeof(uint32_t));
  uint32_t run[TTrendLayout::cChannelRun / sizeof(uint32_t)];
  int64_t p = first;
  for (; p <= last && p < tailFirst;) {
    const int64_t j = p % TTrendLayout::cBlockPoints;
    const int64_t count = std::min(TTrendLayout::cBlockPoints - j, last - p + 1);
    if (!file.ReadAt(static_cast<uint64_t>(layout.PointOffset(p, Chl)), run,
                     static_cast<size_t>(count * TTrendLayout::cPointSize)))
      return false;
    sink.TakeRun(run, count);
    p += count;
  }
  // Tail records: one read from the first wanted record to the last.
  if (p <= last) {
    const int64_t count = last - p + 1;
    std::vector<uint8_t> tail(static_cast<size_t>((count - 1) * TTrendLayout::cTailRecordSize +
                                                  TTrendLayout::cPointSize));
    if (!file.ReadAt(static_cast<uint64_t>(layout.PointOffset(p, Chl)), tail.data(), tail.size()))
      return false;
    sink.TakeStrided(tail.data(), count, TTrendLayout::cTailRecordSize);
  }
  return true;
}
