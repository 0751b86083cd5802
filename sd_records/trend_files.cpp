#include "sd_records/trend_files.h"

#include <QtDebug>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/uCommon.h"
#include "platform/huge_pages.h"
#include "platform/read_only_file.h"
#include "sd_records/trend_record_state.h"
#include "sd_records/trend_time.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// over memory that the read writes right after (83 MB for a month). Fresh
// buffers are added to `fresh`.
double* Sized(TArrOfDouble& a, qsizetype n,
              std::vector<platform::PagesInBackground::Buffer>& fresh) {
  if (a.isDetached() && a.capacity() >= n && a.capacity() <= 2 * n) {
    a.resize(n);
    return a.data();
  }
  a = TArrOfDouble();  // the old buffer goes before the new one comes
  a = TArrOfDouble(QArrayDataPointer<double>(QTypedArrayData<double>::allocate(n), n));
  const size_t bytes = static_cast<size_t>(n) * sizeof(double);
  platform::AdviseHugePages(a.data(), bytes);
  fresh.push_back({a.data(), bytes});
  return a.data();
}

// A stored single as a double; with checkNan, 0.0 for the overload and
// no-value patterns. The bits are chosen before the conversion, without a
// branch.
double Value(uint32_t bits, bool checkNan) {
  const uint32_t keep = checkNan ? 0u - static_cast<uint32_t>(IsNumberPattern(bits)) : ~0u;
  return std::bit_cast<float>(bits & keep);
}

#if defined(__SSE2__)
// Value for four singles at once.
template <bool CheckNan>
__m128 Values(const uint8_t* stored) {
  const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
  if constexpr (!CheckNan) return _mm_castsi128_ps(bits);
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  const __m128i noValue = _mm_set1_epi32(0x4997E5E0);
  const __m128i invalid = _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent),
                                       _mm_cmpeq_epi32(bits, noValue));
  return _mm_castsi128_ps(_mm_andnot_si128(invalid, bits));
}

void StoreAsDoubles(double* out, __m128 four) {
  _mm_storeu_pd(out, _mm_cvtps_pd(four));
  _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
}
#endif

// The three statistics of `count` records that lie one after the other (a
// channel's run of a block), in one loop: a call per value, or a loop per
// statistic, cost more than reading the run. With SSE2 four records (three
// 16-byte words) at a time, each value checked, dealt out to its statistic
// and made a double in registers.
template <bool CheckNan>
void ConvertRun(const uint8_t* records, int64_t count, double* avg, double* max, double* min) {
  int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4, records += 4 * TTrendLayout::cPointSize) {
    // v0 = a0 x0 n0 a1, v1 = x1 n1 a2 x2, v2 = n2 a3 x3 n3: the average,
    // maximum and minimum of records 0 to 3. Each statistic's four come
    // together in two shuffles.
    const __m128 v0 = Values<CheckNan>(records);
    const __m128 v1 = Values<CheckNan>(records + 16);
    const __m128 v2 = Values<CheckNan>(records + 32);
    const __m128 a2a3 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(1, 1, 2, 2));  // a2 a2 a3 a3
    const __m128 x0x1 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 1, 1));  // x0 x0 x1 x1
    const __m128 x2x3 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 2, 3, 3));  // x2 x2 x3 x3
    const __m128 n0n1 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 1, 2, 2));  // n0 n0 n1 n1
    StoreAsDoubles(avg + i, _mm_shuffle_ps(v0, a2a3, _MM_SHUFFLE(2, 0, 3, 0)));
    StoreAsDoubles(max + i, _mm_shuffle_ps(x0x1, x2x3, _MM_SHUFFLE(2, 0, 2, 0)));
    StoreAsDoubles(min + i, _mm_shuffle_ps(n0n1, v2, _MM_SHUFFLE(3, 0, 2, 0)));
  }
#endif
  for (; i < count; ++i, records += TTrendLayout::cPointSize) {
    avg[i] = Value(ReadU32LE(records), CheckNan);
    max[i] = Value(ReadU32LE(records + 4), CheckNan);
    min[i] = Value(ReadU32LE(records + 8), CheckNan);
  }
}

// Fills the three value arrays, run after run, from stored records.
class PointSink {
 public:
  PointSink(TTrendValue& values, qsizetype n, bool checkNan,
            std::vector<platform::PagesInBackground::Buffer>& fresh)
      : avg_(Sized(values.Avg[1], n, fresh)),
        max_(Sized(values.Max[1], n, fresh)),
        min_(Sized(values.Min[1], n, fresh)),
        n_(n),
        checkNan_(checkNan) {}

  // `count` records one after the other: a channel's run of a block.
  void TakeRun(const uint8_t* records, int64_t count) {
    if (checkNan_)
      ConvertRun<true>(records, count, avg_ + k_, max_ + k_, min_ + k_);
    else
      ConvertRun<false>(records, count, avg_ + k_, max_ + k_, min_ + k_);
    k_ += count;
    // The lines that the run four blocks on fills are fetched now, so that
    // the fetch overlaps the reads in between instead of holding up those
    // stores: a month's arrays lie far beyond the caches, and the stores
    // would wait on memory that the reads wait on too. 64-byte lines.
    constexpr int64_t cAhead = 3 * TTrendLayout::cBlockPoints;
    if (k_ + cAhead + TTrendLayout::cBlockPoints <= n_)
      for (double* a : {avg_, max_, min_})
        for (int64_t i = 0; i < TTrendLayout::cBlockPoints; i += 64 / sizeof(double))
          __builtin_prefetch(a + k_ + cAhead + i, 1);
  }
  // `count` records `stride` bytes apart: tail records.
  void TakeStrided(const uint8_t* records, int64_t count, int64_t stride) {
    for (int64_t i = 0; i < count; ++i, records += stride, ++k_) {
      avg_[k_] = Value(ReadU32LE(records), checkNan_);
      max_[k_] = Value(ReadU32LE(records + 4), checkNan_);
      min_[k_] = Value(ReadU32LE(records + 8), checkNan_);
    }
  }
  // After a failed read: the points not read are 0.0, as no memory is
  // handed out unwritten.
  void ZeroRest() {
    for (double* a : {avg_, max_, min_}) std::fill(a + k_, a + n_, 0.0);
  }

 private:
  double* avg_;
  double* max_;
  double* min_;
  qsizetype n_;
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

  // Fresh arrays of a long record have their pages made present on another
  // core while this one reads, in the order they fill: the values side by
  // side, the times last. One time array, shared by the three.
  std::vector<platform::PagesInBackground::Buffer> fresh;
  PointSink sink(Values, n, CheckNan, fresh);
  Values.Max[0] = Values.Min[0] = TArrOfDouble();
  double* times = Sized(Values.Avg[0], n, fresh);
  Values.Max[0] = Values.Min[0] = Values.Avg[0];
  const platform::PagesInBackground pagesIn(std::move(fresh));
  const auto fail = [&] {
    sink.ZeroRest();
    Record.PointTimes(first, n, times);
    return false;
  };

  // Full blocks: the channel's run of each block, only the points in range.
  const int64_t tailFirst = TTrendLayout::cBlockPoints * layout.FullBlocks();
  uint8_t run[TTrendLayout::cChannelRun];
  int64_t p = first;
  for (; p <= last && p < tailFirst;) {
    const int64_t j = p % TTrendLayout::cBlockPoints;
    const int64_t count = std::min(TTrendLayout::cBlockPoints - j, last - p + 1);
    if (!file.ReadAt(static_cast<uint64_t>(layout.PointOffset(p, Chl)), run,
                     static_cast<size_t>(count * TTrendLayout::cPointSize)))
      return fail();
    sink.TakeRun(run, count);
    p += count;
  }
  // Tail records: one read from the first wanted record to the last.
  if (p <= last) {
    const int64_t count = last - p + 1;
    std::vector<uint8_t> tail(static_cast<size_t>((count - 1) * TTrendLayout::cTailRecordSize +
                                                  TTrendLayout::cPointSize));
    if (!file.ReadAt(static_cast<uint64_t>(layout.PointOffset(p, Chl)), tail.data(), tail.size()))
      return fail();
    sink.TakeStrided(tail.data(), count, TTrendLayout::cTailRecordSize);
  }
  Record.PointTimes(first, n, times);
  return true;
}
