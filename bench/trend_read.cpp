// One channel of a trend recording read whole, against a bare loop of pread
// calls that fetch the same byte runs (384 bytes of each full block). Two
// recordings, both warm in the page cache: a one-day one-second one (2,700
// blocks, 179 MB) and a 30-day one whose 5 GiB data file is sparse.
//
// A read into fresh arrays (as the trend view's first load reads) pays for
// the first touch of its result memory, which the bare loop has none of; a
// read into a result that served the channel before (as the export and the
// trend view's later loads read) does not. The first touch of four arrays
// of that size alone, taken as the reader takes them (on huge pages where
// the system gives them), is measured beside them. Printed at the end: the ratios in this run. The
// heap a read holds beyond its result arrays is a counter of the fresh read.
//
//   build/bench/bench_trend_read

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "bench/ratio_reporter.h"
#include "bench/trend_recordings.h"
#include "meter_protocol/trend_record.h"
#include "platform/huge_pages.h"

namespace {

constexpr int kChannel = 86;

using benchtrend::Pick;
using benchtrend::Recording;

bool ReadChannel(const Recording& r, TTrendValue& v) { return r.ReadChannel(kChannel, v); }

void BM_GetSDTrend(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  int64_t heapBeyond = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    TTrendValue v;
    if (!ReadChannel(r, v)) state.SkipWithError("read failed");
    // Four arrays: the three time arrays are one.
    const int64_t arrays = 4 * r.points * int64_t{sizeof(double)};
    heapBeyond = static_cast<int64_t>(mallinfo2().uordblks - before) - arrays;
    benchmark::DoNotOptimize(v.Avg[1].constData());
  }
  state.counters["points"] = static_cast<double>(r.points);
  state.counters["heap_beyond_arrays"] = static_cast<double>(heapBeyond);
}

void BM_GetSDTrendReused(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  TTrendValue v;
  ReadChannel(r, v);
  for (auto _ : state) {
    if (!ReadChannel(r, v)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(v.Avg[1].constData());
  }
}

void BM_BarePread(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  const QByteArray file = QFile::encodeName(r.DataFile());
  const TTrendLayout layout{r.points};
  char run[TTrendLayout::cChannelRun];
  for (auto _ : state) {
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    for (int64_t b = 0; b < layout.FullBlocks(); ++b)
      if (::pread(fd, run, sizeof run, layout.PointOffset(32 * b, kChannel)) != sizeof run)
        state.SkipWithError("short read");
    ::close(fd);
    benchmark::DoNotOptimize(run);
  }
}

void BM_FreshArraysAlone(benchmark::State& state) {
  const qsizetype n = Pick(state.range(0)).points;
  for (auto _ : state) {
    TArrOfDouble arrays[4];
    for (TArrOfDouble& a : arrays) {
      a.reserve(n);
      platform::AdviseHugePages(a.data(), static_cast<size_t>(n) * sizeof(double));
      a.resize(n);
      benchmark::DoNotOptimize(a.constData());
    }
  }
}

BENCHMARK(BM_GetSDTrend)->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSDTrendReused)->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePread)->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshArraysAlone)->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Written and read once before timing, so both sides start warm.
  for (int64_t which : {0, 1}) {
    TTrendValue v;
    ReadChannel(Pick(which), v);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const char* name, const char* arg) { return reporter.Time(name, arg); };
  for (const char* arg : {"month:0", "month:1"}) {
    const double bare = time("BM_BarePread", arg);
    std::printf(
        "%s, per bare pread loop: fresh read %.2f, reused read %.2f, fresh read less "
        "its arrays' first touch %.2f\n",
        arg[6] == '0' ? "one day" : "30 days, sparse", time("BM_GetSDTrend", arg) / bare,
        time("BM_GetSDTrendReused", arg) / bare,
        (time("BM_GetSDTrend", arg) - time("BM_FreshArraysAlone", arg)) / bare);
  }
  benchmark::Shutdown();
  return 0;
}
