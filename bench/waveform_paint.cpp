// One full paint of the line chart with a long main series and two more
// series on a 1600 x 600 chart (a repaint, and the first paint after new
// data), against drawing every segment of the same
// series with the canvas (what the chart would do without thinning its
// lines per pixel column). Both scale the values the same way.
//
//   build/bench/bench_waveform_paint --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <memory>
#include <random>

#include "charts/uWaveform.h"
#include "charts/waveform_scale.h"
#include "platform/canvas.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 600;

// A trend-like curve: a slow wave with noise, offset per series.
TArrOfDouble Curve(qsizetype n, double offset, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 3);
  TArrOfDouble values(n);
  for (qsizetype i = 0; i < n; ++i)
    values[i] = offset + 100 * std::sin(static_cast<double>(i) * 6.283 / 86400) + noise(random);
  return values;
}

struct ThreeSeries {
  explicit ThreeSeries(qsizetype n)
      : main(Curve(n, 0, 1)), max(Curve(n, 20, 2)), min(Curve(n, -20, 3)) {}
  TArrOfDouble main, max, min;
};

const ThreeSeries& Data(qsizetype n) {
  static qsizetype cached = -1;
  static std::unique_ptr<ThreeSeries> data;
  if (cached != n) {
    data.reset();
    data = std::make_unique<ThreeSeries>(n);
    cached = n;
  }
  return *data;
}

// A shown chart with both axes labelled and two series beside the main one.
struct ThreeSeriesChart {
  ThreeSeriesChart() {
    chart.resize(kWidth, kHeight);
    chart.SetAxisXLabels(true);
    chart.SetAxisYLabels(true);
    chart.show();
    max->SetColor(clYellow);
    min->SetColor(clBlue);
    chart.AddSeries(max);
    chart.AddSeries(min);
  }
  void Fill(const ThreeSeries& data) {
    chart.MainSeries()->AddYValues(data.main);
    max->AddYValues(data.max);
    min->AddYValues(data.min);
  }
  TWaveform chart;
  TWaveformSeries* max = new TWaveformSeries(&chart);
  TWaveformSeries* min = new TWaveformSeries(&chart);
};

void BM_WaveformPaint(benchmark::State& state) {
  ThreeSeriesChart shown;
  shown.Fill(Data(state.range(0)));
  for (auto _ : state) {
    shown.chart.Repaint();
    benchmark::DoNotOptimize(shown.chart.Surface().constBits());
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

// The first paint after new data: the ranges are found again.
void BM_WaveformPaintNewData(benchmark::State& state) {
  const ThreeSeries& data = Data(state.range(0));
  ThreeSeriesChart shown;
  for (auto _ : state) {
    state.PauseTiming();
    shown.Fill(data);
    state.ResumeTiming();
    shown.chart.Repaint();
    benchmark::DoNotOptimize(shown.chart.Surface().constBits());
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

void BM_EverySegmentWithTheCanvas(benchmark::State& state) {
  const ThreeSeries& data = Data(state.range(0));
  const TArrOfDouble* series[] = {&data.main, &data.max, &data.min};
  const TColor colors[] = {clLime, clYellow, clBlue};
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    platform::Canvas dc(&picture);
    dc.brush = platform::Brush{clBtnFace, platform::BrushStyle::Solid};
    dc.FillRect({0, 0, kWidth, kHeight});
    double yMin = 0, yMax = 0;
    for (const TArrOfDouble* values : series) {
      double lo, hi;
      charts::SeriesValueRange(*values, lo, hi);
      yMin = std::min(yMin, lo);
      yMax = std::max(yMax, hi);
    }
    const double yStep = (kHeight - 6) / (yMax - yMin);
    const double xStep = (kWidth - 6) / static_cast<double>(data.main.size());
    dc.SetMapping({3, 3 + charts::PixelRound(yMax * yStep)}, true);
    for (int s = 0; s < 3; ++s) {
      const charts::ScaledPoints points(*series[s], xStep, yStep);
      dc.pen = platform::Pen{colors[s], platform::PenStyle::Solid};
      dc.MoveTo(points.X(0), points.Y(0));
      for (qsizetype i = 1; i < points.size(); ++i) dc.LineTo(points.X(i), points.Y(i));
    }
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_WaveformPaint)
    ->Arg(1000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformPaintNewData)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EverySegmentWithTheCanvas)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
