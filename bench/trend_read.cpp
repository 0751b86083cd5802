// One channel of a trend recording read whole, as the trend view reads it,
// against a bare loop of pread calls that fetch the same byte runs (384
// bytes of each full block) into one buffer. Two recordings (see
// trend_recordings.h): one day of one-second points and 30 days of them.
//
// A read into fresh arrays (as the trend view's first load reads) pays for
// the first touch of its result memory and for giving it back, which the
// bare loop has none of; a read into a result that served the channel
// before (as the export and the trend view's later loads read) does not.
// Warm: the pages read stay in the page cache. Cold: the data file is
// dropped from the page cache (posix_fadvise POSIX_FADV_DONTNEED) before
// each read and before each bare loop, as a card just put in would be.
//
// The read and the bare loop run in turns in the same loop, each first in
// turn, so a busy machine slows them alike; `ratio` is the median of their
// ratios over the iterations of a round, `bare_ms` the bare loop's median
// time. Both run in a process that has started a thread (see main). Each
// case runs three rounds. Printed at the end: the median ratio of the three
// rounds of each case, with their range. The heap a fresh read holds beyond
// its result arrays is a counter of its own.
//
//   build/bench/bench_trend_read

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/in_turns.h"
#include "bench/ratio_reporter.h"
#include "bench/trend_recordings.h"
#include "meter_protocol/trend_record.h"
#include "platform/huge_pages.h"

namespace {

constexpr int kChannel = 86;
constexpr int kRounds = 3;

using benchtrend::Pick;
using benchtrend::Recording;

void BarePread(const Recording& r, const QByteArray& file) {
  const TTrendLayout layout{r.points};
  char run[TTrendLayout::cChannelRun];
  const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
  for (int64_t b = 0; b < layout.FullBlocks(); ++b)
    if (::pread(fd, run, sizeof run, layout.PointOffset(32 * b, kChannel)) != sizeof run)
      std::fprintf(stderr, "short read\n");
  ::close(fd);
  benchmark::DoNotOptimize(run);
}

// Times the read and the bare loop of the same runs in turns; the
// benchmark's time is the read's alone.
template <class Read>
void AgainstBarePread(benchmark::State& state, const Recording& r, bool cold, Read&& read) {
  const QByteArray file = QFile::encodeName(r.DataFile());
  if (!cold) read();  // the channel's pages into the cache
  const Turns turns = InTurns(
      state, read, [&] { BarePread(r, file); },
      [&] {
        if (cold) r.DropFromCache();
      });
  state.counters["ratio"] = Median(turns.ratios);
  state.counters["bare_ms"] = Median(turns.bares) * 1e3;
}

// Arguments: the recording (0 the day, 1 the month), fresh arrays (1) or
// reused ones (0), cold (1) or warm (0).
void BM_ReadChannel(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  const bool fresh = state.range(1) != 0;
  const bool cold = state.range(2) != 0;
  bool ok = true;
  if (fresh) {
    int64_t heapBeyond = 0;
    AgainstBarePread(state, r, cold, [&] {
      const size_t before = mallinfo2().uordblks;
      TTrendValue v;
      ok = r.ReadChannel(kChannel, v) && ok;
      benchmark::DoNotOptimize(v.Avg[1].constData());
      // Four arrays: the three time arrays are one.
      const int64_t arrays = 4 * r.points * int64_t{sizeof(double)};
      heapBeyond = static_cast<int64_t>(mallinfo2().uordblks - before) - arrays;
    });
    state.counters["heap_beyond_arrays"] = static_cast<double>(heapBeyond);
  } else {
    TTrendValue v;
    ok = r.ReadChannel(kChannel, v);
    AgainstBarePread(state, r, cold, [&] {
      ok = r.ReadChannel(kChannel, v) && ok;
      benchmark::DoNotOptimize(v.Avg[1].constData());
    });
  }
  if (!ok) state.SkipWithError("read failed");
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

template <int64_t Month, int64_t Cold>
void ReadCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"month", "fresh", "cold"});
  for (const int64_t fresh : {1, 0}) b->Args({Month, fresh, Cold});
  b->UseManualTime()->Repetitions(kRounds)->Unit(benchmark::kMillisecond);
}

// Warm cases first: a cold one leaves the file out of the page cache.
BENCHMARK(BM_ReadChannel)->Apply(ReadCases<0, 0>);
// A warm month reads in about a tenth of a second, so the usual half second
// gives a round five reads: too few for a median that a second in which the
// machine lends the other cores elsewhere does not move. A fresh read leans
// on a second core (see PagesInBackground), so it feels that most.
BENCHMARK(BM_ReadChannel)->Apply(ReadCases<1, 0>)->MinTime(2.0);
// A cold month takes seconds a read; three reads of each side a round.
BENCHMARK(BM_ReadChannel)->Apply(ReadCases<0, 1>)->Iterations(3);
BENCHMARK(BM_ReadChannel)->Apply(ReadCases<1, 1>)->Iterations(3);
BENCHMARK(BM_FreshArraysAlone)->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Once a process has started a thread, glibc's pread takes its
  // cancellable path for good, a little slower a call. The program always
  // has (the window system's event reader, the meter's read thread), and a
  // month's read starts one; so both sides are measured that way from the
  // start, not from whichever case first reads a month.
  std::thread([] {}).join();
  // Written (the month only once) and checked before timing.
  for (int64_t which : {0, 1}) {
    TTrendValue v;
    if (!Pick(which).ReadChannel(kChannel, v) || !Pick(which).Holds(kChannel, v)) {
      std::fprintf(stderr, "the recording %s does not read as written\n",
                   qPrintable(Pick(which).folder));
      return 1;
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOne channel per bare pread loop, median of %d rounds [range]:\n", kRounds);
  for (const char* cache : {"0", "1"}) {
    for (const char* month : {"0", "1"}) {
      const auto ratio = [&](const char* fresh) {
        const std::string args =
            std::string("month:") + month + "/fresh:" + fresh + "/cold:" + cache;
        return MedianAndRange(reporter.Rounds("BM_ReadChannel", args, "ratio"));
      };
      std::printf("  %-7s %s: fresh arrays %s, reused arrays %s\n",
                  month[0] == '0' ? "one day" : "30 days", cache[0] == '0' ? "warm" : "cold",
                  ratio("1").c_str(), ratio("0").c_str());
    }
  }
  benchmark::Shutdown();
  return 0;
}
