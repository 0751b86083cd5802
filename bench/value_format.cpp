// GetValueStr calls per second over the kinds of call the live lists make:
// prefix scaling, fixed decimals, limits, and the overload and no-value
// marks; against the same formatter with its former snprintf digit step.
//
//   build/bench/bench_value_format

#include <benchmark/benchmark.h>

#include <bit>
#include <random>
#include <vector>

#include "meter_protocol/value_formatter.h"
#include "tests/support/snprintf_formatters.h"

namespace {

struct Call {
  float value;
  int baseDot;
  float ratio;
  TDataFormatIdx format;
};

std::vector<Call> MakeCalls() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> volts(-400, 400), small(0, 2), big(0, 5e6f);
  std::vector<Call> calls;
  for (int i = 0; i < 1000; ++i) {
    calls.push_back({volts(rng), 2, 1, tfUrms});
    calls.push_back({small(rng), 3, 10, tfNone});
    calls.push_back({big(rng), 1, 100, tfPower});
    calls.push_back({volts(rng) * 5, 2, 1, tfUdc});  // some beyond the DC limits
    calls.push_back({small(rng) * 50, 1, 1, tfNoScale});
    if (i % 10 == 0) calls.push_back({std::bit_cast<float>(0x4997E5E0u), 2, 1, tfUrms});
  }
  return calls;
}

TValueFormatter Formatter() {
  TValueFormatter fmt;
  fmt.FFloatSetup[tfUrms].AutoScaleEn = 1;
  fmt.FFloatSetup[tfPower].AutoScaleEn = 1;
  return fmt;
}

template <typename Formatter>
void Run(benchmark::State& state, const Formatter& fmt) {
  const std::vector<Call> calls = MakeCalls();
  for (auto _ : state) {
    for (const Call& c : calls) {
      QString unit = QStringLiteral("V");
      benchmark::DoNotOptimize(fmt.GetValueStr(c.value, c.baseDot, c.ratio, c.format, unit));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(calls.size() * state.iterations()));
}

void BM_GetValueStr(benchmark::State& state) { Run(state, Formatter()); }
BENCHMARK(BM_GetValueStr);

void BM_GetValueStr_Snprintf(benchmark::State& state) {
  const TValueFormatter fmt = Formatter();
  Run(state, testsupport::snprintf_text::ValueFormatter(fmt));
}
BENCHMARK(BM_GetValueStr_Snprintf);

}  // namespace

BENCHMARK_MAIN();
