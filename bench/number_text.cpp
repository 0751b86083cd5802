// The texts of the trend export's fields: the general float text written
// into a char buffer and as a QString, against the former snprintf-based
// text; and the date-time text written into a char buffer, against the
// locale writing it as a QString. Items are texts.
//
//   build/bench/bench_number_text

#include <benchmark/benchmark.h>

#include <QLocale>
#include <random>
#include <vector>

#include "platform/number_chars.h"
#include "platform/text_format.h"
#include "tests/support/snprintf_formatters.h"

namespace {

// Singles as a trend recording holds them: mains voltages and currents,
// small harmonic levels and phases, widened to doubles.
std::vector<double> TrendValues() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> volts(200, 250), amps(0, 30), harm(0, 2), phase(-180, 180);
  std::vector<double> values;
  for (int i = 0; i < 1000; ++i) {
    values.push_back(volts(rng));
    values.push_back(amps(rng));
    values.push_back(harm(rng));
    values.push_back(phase(rng));
  }
  return values;
}

// One-second points of a day.
std::vector<double> PointTimes() {
  std::vector<double> times;
  const double start = platform::EncodeDate(2024, 3, 15) + platform::EncodeTime(0, 0, 1, 0);
  for (int i = 0; i < 4000; ++i) times.push_back(start + i * 17 / 86400.0);
  return times;
}

void BM_FloatToChars(benchmark::State& state) {
  const std::vector<double> values = TrendValues();
  char buf[64];
  for (auto _ : state)
    for (double v : values)
      benchmark::DoNotOptimize(platform::FloatToChars(buf, buf + sizeof buf, v, "."));
  state.SetItemsProcessed(static_cast<int64_t>(values.size() * state.iterations()));
}
BENCHMARK(BM_FloatToChars);

void BM_FloatToStr(benchmark::State& state) {
  const std::vector<double> values = TrendValues();
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(platform::FloatToStr(v, QStringLiteral(".")));
  state.SetItemsProcessed(static_cast<int64_t>(values.size() * state.iterations()));
}
BENCHMARK(BM_FloatToStr);

void BM_FloatToStr_Snprintf(benchmark::State& state) {
  const std::vector<double> values = TrendValues();
  for (auto _ : state)
    for (double v : values)
      benchmark::DoNotOptimize(testsupport::snprintf_text::FloatToStr(v, QStringLiteral(".")));
  state.SetItemsProcessed(static_cast<int64_t>(values.size() * state.iterations()));
}
BENCHMARK(BM_FloatToStr_Snprintf);

void BM_DateTimeToChars(benchmark::State& state) {
  const platform::DateTimeChars formats(platform::FormatsOfLocale(QLocale("en_US")));
  const std::vector<double> times = PointTimes();
  char buf[128];
  for (auto _ : state)
    for (double t : times) benchmark::DoNotOptimize(formats.Write(buf, buf + sizeof buf, t));
  state.SetItemsProcessed(static_cast<int64_t>(times.size() * state.iterations()));
}
BENCHMARK(BM_DateTimeToChars);

void BM_DateTimeText_Locale(benchmark::State& state) {
  const platform::LocaleFormats formats = platform::FormatsOfLocale(QLocale("en_US"));
  const std::vector<double> times = PointTimes();
  for (auto _ : state)
    for (double t : times)
      benchmark::DoNotOptimize(platform::FormatDateTime(QString(), t, formats));
  state.SetItemsProcessed(static_cast<int64_t>(times.size() * state.iterations()));
}
BENCHMARK(BM_DateTimeText_Locale);

}  // namespace

BENCHMARK_MAIN();
