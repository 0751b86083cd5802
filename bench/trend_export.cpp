// The trend export of a one-day one-second recording (86,400 points, all
// 173 channels, all three statistics: about 0.8 GB of CSV), against the
// same export writing its numbers by way of snprintf("%.17e") as the
// program did before; the setup checks that both write the same bytes.
// The files go to a tmpfs folder where there is one, so the figures are the
// export's own and not the disk's.
//
// Memory: the growth of the peak resident set during an export, for the
// one-day recording and for the first and last day of the 30-day one (5.4 GB
// data file): the same, whatever the recording's length.
//
// Printed at the end: CSV megabytes a second against the 100 MB/s goal,
// and the snprintf export's time over the export's, measured in this run.
//
//   build/bench/bench_trend_export

#include "sd_records/trend_export.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/trend_recordings.h"
#include "meter_protocol/uTypeDef.h"
#include "platform/number_chars.h"
#include "platform/text_format.h"
#include "sd_records/trend_export_files.h"
#include "tests/support/trend_builder.h"

namespace {

using testsupport::TrendStat;

const char* const kFiles[] = {"Base.csv", "UHarm.csv", "IHarm.csv", "Phase.csv"};

// ---------------------------------------------------------------------------
// The general float text by way of snprintf: 18 significant digits rounded
// half up to 15, trailing zeros dropped, fixed from 0.0001 up to 15 whole
// digits, else "d.dddE-6".

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* SnprintfFloatChars(char* first, char* last, double Value, std::string_view sep) {
  if (last - first < static_cast<std::ptrdiff_t>(platform::kMaxFloatChars + sep.size()))
    return nullptr;
  if (std::isnan(Value)) return Put(first, "NAN");
  if (std::isinf(Value)) return Put(first, Value < 0 ? "-INF" : "INF");
  if (Value == 0) return Put(first, "0");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(Value));  // d.ddddddddddddddddde[+-]x
  char digits[18];
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 17);
  int exponent = std::atoi(buf + 20);
  int n = 15;
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      n = 1;
      ++exponent;
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  char* out = first;
  if (Value < 0) *out++ = '-';
  if (exponent >= 15 || exponent < -4) {
    *out++ = digits[0];
    if (n > 1) out = Put(Put(out, sep), std::string_view(digits + 1, static_cast<size_t>(n - 1)));
    *out++ = 'E';
    return std::to_chars(out, last, exponent).ptr;
  }
  if (exponent < 0) {
    out = Put(Put(out, "0"), sep);
    for (int i = -1; i > exponent; --i) *out++ = '0';
    return Put(out, std::string_view(digits, static_cast<size_t>(n)));
  }
  for (int i = 0; i <= exponent; ++i) *out++ = i < n ? digits[i] : '0';
  if (n > exponent + 1)
    out = Put(Put(out, sep),
              std::string_view(digits + exponent + 1, static_cast<size_t>(n - exponent - 1)));
  return out;
}

// ---------------------------------------------------------------------------
// The recordings.

// Values as a meter stores them: voltages, currents and powers, harmonic
// levels in percent, phases in degrees.
float MeterLikeSample(int c, int64_t p, TrendStat s) {
  const uint64_t h = (static_cast<uint64_t>(p) * 2654435761u + static_cast<uint64_t>(c) * 40503u +
                      static_cast<uint64_t>(s) * 97u) %
                     100003u;
  const double u = static_cast<double>(h) / 100003.0;
  if (c < 17) return static_cast<float>(225.0 + 10.0 * u);
  if (c < 121) return static_cast<float>(5.0 * u);
  return static_cast<float>(360.0 * u - 180.0);
}

struct Day {
  explicit Day(const QString& folder) : folder(folder) {
    testsupport::TrendRecordSpec spec;
    spec.points = 86400;
    spec.sample = MeterLikeSample;
    testsupport::WriteTrendRecord(folder, spec);
    if (!state.Read(folder)) std::fprintf(stderr, "cannot read %s\n", qPrintable(folder));
  }
  QString DataFile() const { return QDir(folder).filePath("DATA.DAT"); }
  QString folder;
  TTrendRecordState state;
};

const Day& TheDay() {
  static QTemporaryDir scratch;
  static const Day day(scratch.filePath("day"));
  return day;
}

// The output folder: on tmpfs where there is one.
const QString& Out() {
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/bench_trend_XXXXXX")
                                                     : QDir::tempPath() + "/bench_trend_XXXXXX");
  static const QString path = dir.path();
  return path;
}

int64_t CsvBytes(const QString& folder) {
  int64_t bytes = 0;
  for (const char* name : kFiles) bytes += QFileInfo(QDir(folder).filePath(name)).size();
  return bytes;
}

// ---------------------------------------------------------------------------
// Peak resident memory.

int64_t StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key)));
  return -1;
}

// The resident set at its peak during `run` and its growth over the
// resident set before, in KiB: after a first export the buffers are the
// allocator's already, so the growth may be nothing at all.
struct Peak {
  int64_t peak = 0, growth = 0;
  template <typename Run>
  void Measure(Run run) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const int64_t before = StatusKiB("VmRSS:");
    run();
    peak = StatusKiB("VmHWM:");
    growth = peak - before;
  }
  void Report(benchmark::State& state) const {
    state.counters["rss_peak_MiB"] = static_cast<double>(peak) / 1024;
    state.counters["rss_growth_KiB"] = static_cast<double>(growth);
  }
};

// ---------------------------------------------------------------------------

bool Export(const TTrendRecordState& record, const QString& dataFile, platform::TDateTime start,
            platform::TDateTime stop, const QString& folder, TTrendValueText text) {
  const TTrendExportChoice choice{start, stop};
  return ExportTrendWith(
             record, dataFile, choice, folder, platform::UserCharFormats(),
             [](int64_t, int64_t) { return true; }, text)
             .Result == TTrendExportResult::Done;
}

// The CSV bytes of one export of the day.
int64_t dayBytes = 0;

void RunDay(benchmark::State& state, TTrendValueText text) {
  const Day& day = TheDay();
  int64_t bytes = 0;
  Peak peak;
  for (auto _ : state) {
    peak.Measure([&] {
      if (!Export(day.state, day.DataFile(), day.state.SDTrnedTimeStart(),
                  day.state.SDTrnedTimeStop(), Out(), text))
        state.SkipWithError("export failed");
    });
    dayBytes = CsvBytes(Out());
    bytes += dayBytes;
  }
  state.SetBytesProcessed(bytes);
  state.counters["of_100MBps_goal"] =
      benchmark::Counter(static_cast<double>(bytes) / 100e6, benchmark::Counter::kIsRate);
  peak.Report(state);
}

void BM_ExportDay(benchmark::State& state) { RunDay(state, platform::FloatToChars); }
void BM_ExportDay_Snprintf(benchmark::State& state) { RunDay(state, SnprintfFloatChars); }

// One day of the 30-day recording: 0 its first, 1 its last.
void BM_ExportMonthDay(benchmark::State& state) {
  const benchtrend::Recording& month = benchtrend::Pick(1);
  const int64_t first = state.range(0) == 0 ? 0 : month.points - 86400;
  Peak peak;
  for (auto _ : state)
    peak.Measure([&] {
      if (!Export(month.state, month.DataFile(), month.state.PointTime(first),
                  month.state.PointTime(first + 86399), Out(), platform::FloatToChars))
        state.SkipWithError("export failed");
    });
  peak.Report(state);
}

BENCHMARK(BM_ExportDay)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDay_Snprintf)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMonthDay)
    ->ArgName("last")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Both number texts give the same files: the first hour of the day.
bool SameBytes() {
  const Day& day = TheDay();
  QTemporaryDir a(Out() + "_a_XXXXXX"), b(Out() + "_b_XXXXXX");
  const platform::TDateTime start = day.state.SDTrnedTimeStart();
  const platform::TDateTime stop = day.state.PointTime(3599);
  if (!Export(day.state, day.DataFile(), start, stop, a.path(), platform::FloatToChars) ||
      !Export(day.state, day.DataFile(), start, stop, b.path(), SnprintfFloatChars))
    return false;
  for (const char* name : kFiles) {
    QFile fa(QDir(a.path()).filePath(name)), fb(QDir(b.path()).filePath(name));
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) ||
        fa.readAll() != fb.readAll())
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  platform::ScopedUserFormats pin{QLocale(QStringLiteral("en_US"))};
  // Written and read once before timing: the recordings start warm.
  if (!SameBytes()) {
    std::fprintf(stderr, "the two number texts write different files\n");
    return 1;
  }
  std::printf("Both number texts write the same bytes (first hour of the day).\n");
  benchtrend::Pick(1);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double fast = reporter.Time("BM_ExportDay", "iterations:2");
  const double slow = reporter.Time("BM_ExportDay_Snprintf", "iterations:2");
  if (std::isnan(fast) || std::isnan(slow)) return 0;
  // The reporter's times are in the benchmarks' unit, milliseconds.
  const double mbps = static_cast<double>(dayBytes) / 1e6 / (fast / 1e3);
  std::printf(
      "One day, all channels, %.0f MB of CSV: %.0f MB/s, %.2f times the 100 MB/s goal; the "
      "snprintf export takes %.2f times as long.\n",
      static_cast<double>(dayBytes) / 1e6, mbps, mbps / 100, slow / fast);
  benchmark::Shutdown();
  return 0;
}
