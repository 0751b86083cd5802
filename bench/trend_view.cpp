// The Trend page with two recordings, both warm in the page cache: a
// one-day one-second one (86,400 points) and a 30-day one (2.6 million
// points, a 5.4 GB data file).
//
// Opening a recording (profile, list, chooser, channel 0 read and the
// chart's first paint) against reading that channel alone, each twice: the
// first open of the program, whose arrays are fresh memory, against a read
// into fresh arrays; and an open after another, which refills the arrays
// the view keeps, against a read into reused arrays. A channel switch
// compares with the reused read too. A cursor move (a key press and the
// window update it asks for) compares with a full repaint of the chart.
// Beside them, the first touch of a month's arrays with and without the
// advice to back them with huge pages, which the reader gives fresh arrays.
// Printed at the end: the ratios in this run. First of all, the resident
// size of the program after a month's recording and then a day's (run it
// alone for the figures of a fresh program).
//
//   build/bench/bench_trend_view
//   build/bench/bench_trend_view --benchmark_filter=Resident

#include "sd_records/trend_view.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "bench/cursor_moves.h"
#include "bench/ratio_reporter.h"
#include "bench/trend_recordings.h"
#include "charts/uWaveform.h"
#include "platform/huge_pages.h"

namespace {

using benchtrend::Pick;
using benchtrend::Recording;

// The page as the card panel shows it, with the recording selected.
struct ShownPage {
  explicit ShownPage(const QString& folder)
      : selected(folder), view(&page, [this] { return selected; }), chart(*view.wfTrend0) {
    view.InitTrendWaveform();
    page.resize(1300, 800);
    page.show();
    QCoreApplication::processEvents();
  }
  // Another recording selected in the card tree.
  void Select(const QString& folder) {
    selected = folder;
    view.ShowTrend(folder);
    QCoreApplication::processEvents();
  }
  QString selected;
  QWidget page;
  TTrendView view;
  TWaveform& chart;
};

void CheckShown(benchmark::State& state, const ShownPage& shown, int64_t points) {
  if (shown.chart.Series(0)->YValues().size() != points) state.SkipWithError("not shown");
}

void BM_ReadFresh(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  for (auto _ : state) {
    TTrendValue v;
    if (!r.ReadChannel(0, v)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(v.Avg[1].constData());
  }
}

void BM_ReadReused(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  TTrendValue v;
  r.ReadChannel(0, v);
  for (auto _ : state) {
    if (!r.ReadChannel(0, v)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(v.Avg[1].constData());
  }
}

// The first recording the program opens.
void BM_OpenFirst(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto shown = std::make_unique<ShownPage>(r.folder);
    state.ResumeTiming();
    shown->view.ShowTrend(r.folder);
    state.PauseTiming();
    CheckShown(state, *shown, r.points);
    shown.reset();
    state.ResumeTiming();
  }
}

// A recording opened after another of the same length.
void BM_OpenAgain(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  ShownPage shown(r.folder);
  shown.view.ShowTrend(r.folder);
  for (auto _ : state) shown.view.ShowTrend(r.folder);
  CheckShown(state, shown, r.points);
}

void BM_ChannelSwitch(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  ShownPage shown(r.folder);
  shown.view.ShowTrend(r.folder);
  int channel = 0;
  for (auto _ : state) {
    channel = 1 - channel;
    shown.view.cbbSDTrendChs->setCurrentIndex(channel);
  }
  CheckShown(state, shown, r.points);
}

void BM_Repaint(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  ShownPage shown(r.folder);
  shown.view.ShowTrend(r.folder);
  for (auto _ : state) {
    shown.chart.Repaint();
    QCoreApplication::processEvents();
  }
}

void BM_CursorMove(benchmark::State& state) {
  const Recording& r = Pick(state.range(0));
  ShownPage shown(r.folder);
  shown.view.ShowTrend(r.folder);
  MoveCursorToAndFro(state, shown.chart);
}

// The first touch of four arrays of a month's points, as fresh memory
// and advised onto huge pages first, as the reader takes fresh arrays.
void BM_FirstTouch(benchmark::State& state) {
  const qsizetype n = Pick(1).points;
  const bool huge = state.range(0) != 0;
  for (auto _ : state) {
    TArrOfDouble arrays[4];
    for (TArrOfDouble& a : arrays) {
      a.reserve(n);
      if (huge) platform::AdviseHugePages(a.data(), static_cast<size_t>(n) * sizeof(double));
      a.resize(n);
      benchmark::DoNotOptimize(a.constData());
    }
  }
}

// Resident memory of the program, in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// The resident size of the program with the page shown, after a day's
// recording, after the month's, and after the day's again: the month's
// arrays should not stay behind the day. Run it alone for figures of a
// fresh program: --benchmark_filter=Resident
void BM_ResidentAfterMonthThenDay(benchmark::State& state) {
  const Recording& day = Pick(0);
  const Recording& month = Pick(1);
  for (auto _ : state) {
    ShownPage shown(day.folder);
    const double page = ResidentMB();
    shown.Select(day.folder);
    const double dayOnly = ResidentMB();
    shown.Select(month.folder);
    const double afterMonth = ResidentMB();
    shown.Select(day.folder);
    const double dayAfterMonth = ResidentMB();
    CheckShown(state, shown, day.points);
    state.counters["page_MB"] = page;
    state.counters["day_MB"] = dayOnly;
    state.counters["month_MB"] = afterMonth;
    state.counters["day_after_month_MB"] = dayAfterMonth;
  }
}

void Recordings(benchmark::internal::Benchmark* b) {
  b->ArgName("month")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ResidentAfterMonthThenDay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFresh)->Apply(Recordings);
BENCHMARK(BM_ReadReused)->Apply(Recordings);
BENCHMARK(BM_OpenFirst)->Apply(Recordings);
BENCHMARK(BM_OpenAgain)->Apply(Recordings);
BENCHMARK(BM_ChannelSwitch)->Apply(Recordings);
BENCHMARK(BM_Repaint)->Apply(Recordings);
BENCHMARK(BM_CursorMove)->Apply(Recordings);
BENCHMARK(BM_FirstTouch)->ArgName("huge")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Written and read once before timing, so every case starts warm.
  for (int64_t which : {0, 1}) {
    TTrendValue v;
    Pick(which).ReadChannel(0, v);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const char* name, const char* arg) { return reporter.Time(name, arg); };
  for (const char* arg : {"month:0", "month:1"}) {
    std::printf(
        "%s: first open per fresh read %.2f, open again per reused read %.2f, channel switch per "
        "reused read %.2f, cursor move per repaint %.4f\n",
        arg[6] == '0' ? "one day" : "30 days",
        time("BM_OpenFirst", arg) / time("BM_ReadFresh", arg),
        time("BM_OpenAgain", arg) / time("BM_ReadReused", arg),
        time("BM_ChannelSwitch", arg) / time("BM_ReadReused", arg),
        time("BM_CursorMove", arg) / time("BM_Repaint", arg));
  }
  std::printf("first touch of a month's four arrays, on huge pages per plain: %.2f\n",
              time("BM_FirstTouch", "huge:1") / time("BM_FirstTouch", "huge:0"));
  benchmark::Shutdown();
  return 0;
}
