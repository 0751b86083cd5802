// One full paint of the line chart with a long main series and two more
// series on a 600-pixel-high chart (a repaint, and the first paint after new
// data), against drawing every segment of the same series with the canvas
// (what the chart would do without thinning its lines per pixel column).
// Both scale the values the same way. Cases: 1,000 to 10 million points on
// a 1600-pixel chart, the same with a no-value point every 10,000 or 1,000
// points, and a plot 6 pixels wide. A cursor move (a key press, then the
// window update it asks for) compares with a repaint of the same chart.
//
// The ratios: in each round of BM_PaintsAgainstEverySegment every segment
// is drawn once, then the chart gets new data and paints (the first paint,
// what a user waits for after choosing a channel) and paints again (a
// repaint), three times each; `first_paint_ratio` and `repaint_ratio` are
// every segment's time over the median paint's, taken side by side so that
// a busy machine slows both alike. The case also draws the series thinned,
// as the chart does, and reports whether the two pictures have the same
// bytes (same_pixels 1). Each case runs three rounds; printed at the end:
// the median of the rounds, with their range.
//
//   build/bench/bench_waveform_paint --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "bench/cursor_moves.h"
#include "bench/in_turns.h"
#include "bench/ratio_reporter.h"
#include "charts/uWaveform.h"
#include "charts/waveform_scale.h"
#include "platform/canvas.h"

namespace {

constexpr int kWide = 1600;
constexpr int kNarrow = 12;  // a plot of 6 pixels between the insets of 3
constexpr int kHeight = 600;

// A trend-like curve: a slow wave with noise, offset per series; a value
// missing every `gapEvery` points when that is not 0.
TArrOfDouble Curve(qsizetype n, double offset, unsigned seed, qsizetype gapEvery) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 3);
  TArrOfDouble values(n);
  for (qsizetype i = 0; i < n; ++i) {
    values[i] =
        gapEvery > 0 && i % gapEvery == gapEvery - 1
            ? std::numeric_limits<double>::quiet_NaN()
            : offset + 100 * std::sin(static_cast<double>(i) * 6.283 / 86400) + noise(random);
  }
  return values;
}

struct ThreeSeries {
  ThreeSeries(qsizetype n, qsizetype gapEvery)
      : main(Curve(n, 0, 1, gapEvery)),
        max(Curve(n, 20, 2, gapEvery)),
        min(Curve(n, -20, 3, gapEvery)) {}
  TArrOfDouble main, max, min;
};

const ThreeSeries& Data(qsizetype n, qsizetype gapEvery) {
  static std::pair<qsizetype, qsizetype> cached{-1, -1};
  static std::unique_ptr<ThreeSeries> data;
  if (cached != std::make_pair(n, gapEvery)) {
    data.reset();
    data = std::make_unique<ThreeSeries>(n, gapEvery);
    cached = {n, gapEvery};
  }
  return *data;
}

// A shown chart with both axes labelled and two series beside the main one.
struct ThreeSeriesChart {
  explicit ThreeSeriesChart(int width) {
    chart.resize(width, kHeight);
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

// Arguments: points, the gap spacing (0: none), the chart's client width.
struct Case {
  qsizetype points, gapEvery;
  int width;
};
Case CaseOf(const benchmark::State& state) {
  return {state.range(0), state.range(1), static_cast<int>(state.range(2))};
}
void Count(benchmark::State& state, const Case& c) {
  state.counters["points"] = static_cast<double>(c.points);
  state.counters["gap_every"] = static_cast<double>(c.gapEvery);
  state.counters["plot_width"] = c.width - 6;
}

void BM_WaveformPaint(benchmark::State& state) {
  const Case c = CaseOf(state);
  ThreeSeriesChart shown(c.width);
  shown.Fill(Data(c.points, c.gapEvery));
  for (auto _ : state) {
    shown.chart.Repaint();
    benchmark::DoNotOptimize(shown.chart.Surface().constBits());
  }
  Count(state, c);
}

// The first paint after new data: the ranges are found again.
void BM_WaveformPaintNewData(benchmark::State& state) {
  const Case c = CaseOf(state);
  const ThreeSeries& data = Data(c.points, c.gapEvery);
  ThreeSeriesChart shown(c.width);
  for (auto _ : state) {
    state.PauseTiming();
    shown.Fill(data);
    state.ResumeTiming();
    shown.chart.Repaint();
    benchmark::DoNotOptimize(shown.chart.Surface().constBits());
  }
  Count(state, c);
}

void BM_WaveformCursorMove(benchmark::State& state) {
  const Case c = CaseOf(state);
  ThreeSeriesChart shown(c.width);
  shown.chart.SetIndicatorShow(true);
  shown.chart.Margins() = platform::ControlMargins{60, 22, 20, 36};
  shown.Fill(Data(c.points, c.gapEvery));
  shown.chart.Repaint();
  MoveCursorToAndFro(state, shown.chart);
  Count(state, c);
}

// Draws the three series into `picture` as the chart scales them: segment
// by segment, or thinned through the series' own line drawing. The plot
// starts where the chart's Y labels put it.
class SeriesPicture {
 public:
  SeriesPicture(const ThreeSeries& data, int width, int plotLeft)
      : picture_(width, kHeight, QImage::Format_RGB32) {
    double yMin = 0, yMax = 0;
    for (const TArrOfDouble* values : series_(data)) {
      double lo, hi;
      charts::SeriesValueRange(*values, lo, hi);
      yMin = std::min(yMin, lo);
      yMax = std::max(yMax, hi);
    }
    yStep_ = (kHeight - 6) / (yMax - yMin);
    xStep_ = (width - plotLeft - 3) / static_cast<double>(data.main.size());
    origin_ = QPoint(plotLeft, 3 + charts::PixelRound(yMax * yStep_));
  }

  const QImage& EverySegment(const ThreeSeries& data) {
    platform::Canvas dc = Erased();
    const auto series = series_(data);
    for (int s = 0; s < 3; ++s) {
      const charts::ScaledPoints points(*series[s], xStep_, yStep_);
      dc.pen = platform::Pen{kColors[s], platform::PenStyle::Solid};
      bool drawing = false;
      for (qsizetype i = 0; i < points.size(); ++i) {
        const int y = points.Y(i);
        if (y == charts::kNoPointY) {
          drawing = false;
        } else if (!drawing) {
          dc.MoveTo(points.X(i), y);
          drawing = true;
        } else {
          dc.LineTo(points.X(i), y);
        }
      }
    }
    return picture_;
  }

  // The chart's own series, painted by it once, drawn again here.
  const QImage& Thinned(const ThreeSeriesChart& shown) {
    platform::Canvas dc = Erased();
    shown.chart.MainSeries()->DrawLine(dc);
    shown.max->DrawLine(dc);
    shown.min->DrawLine(dc);
    return picture_;
  }

 private:
  static constexpr TColor kColors[3] = {clLime, clYellow, clBlue};
  static std::array<const TArrOfDouble*, 3> series_(const ThreeSeries& data) {
    return {&data.main, &data.max, &data.min};
  }
  platform::Canvas Erased() {
    platform::Canvas dc(&picture_);
    dc.brush = platform::Brush{clBtnFace, platform::BrushStyle::Solid};
    dc.FillRect({0, 0, picture_.width(), picture_.height()});
    dc.SetMapping(origin_, true);
    return dc;
  }

  QImage picture_;
  double xStep_ = 0, yStep_ = 0;
  QPoint origin_;
};

void BM_PaintsAgainstEverySegment(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto time = [](auto&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  const Case c = CaseOf(state);
  const ThreeSeries& data = Data(c.points, c.gapEvery);
  ThreeSeriesChart shown(c.width);
  shown.Fill(data);
  shown.chart.Repaint();
  SeriesPicture drawn(data, c.width, shown.chart.PlotLeft());
  QImage everySegment;
  std::vector<double> firstRatios, repaintRatios;
  for (auto _ : state) {
    const double segments = time([&] { everySegment = drawn.EverySegment(data); });
    std::vector<double> firsts, repaints;
    for (int k = 0; k < 3; ++k) {
      shown.Fill(data);
      firsts.push_back(time([&] { shown.chart.Repaint(); }));
      repaints.push_back(time([&] { shown.chart.Repaint(); }));
    }
    state.SetIterationTime(segments);
    firstRatios.push_back(segments / Median(firsts));
    repaintRatios.push_back(segments / Median(repaints));
  }
  everySegment = everySegment.copy();
  const QImage& thinned = drawn.Thinned(shown);
  state.counters["same_pixels"] = std::memcmp(thinned.constBits(), everySegment.constBits(),
                                              static_cast<size_t>(thinned.sizeInBytes())) == 0;
  state.counters["first_paint_ratio"] = Median(firstRatios);
  state.counters["repaint_ratio"] = Median(repaintRatios);
  Count(state, c);
}

void PaintCases(benchmark::internal::Benchmark* b) {
  b->Args({1000, 0, kWide})->Args({1'000'000, 0, kWide})->Args({10'000'000, 0, kWide});
  b->Args({10'000'000, 10'000, kWide})->Args({10'000'000, 1000, kWide});
  b->Args({10'000'000, 0, kNarrow})->Args({10'000'000, 1000, kNarrow});
}

void LongCases(benchmark::internal::Benchmark* b) {
  b->Args({1'000'000, 0, kWide})->Args({10'000'000, 0, kWide});
  b->Args({10'000'000, 10'000, kWide})->Args({10'000'000, 1000, kWide});
  b->Args({10'000'000, 0, kNarrow})->Args({10'000'000, 1000, kNarrow});
}

BENCHMARK(BM_WaveformPaint)->Apply(PaintCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformPaintNewData)->Apply(LongCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformCursorMove)->Args({10'000'000, 0, kWide})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintsAgainstEverySegment)
    ->Apply(LongCases)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nEvery segment drawn per chart paint, median of the rounds [range]:\n");
  for (const char* args : {"1000000/0/1600", "10000000/0/1600", "10000000/10000/1600",
                           "10000000/1000/1600", "10000000/0/12", "10000000/1000/12"}) {
    const auto ratio = [&](const char* counter) {
      return MedianAndRange(reporter.Rounds("BM_PaintsAgainstEverySegment", args, counter), "%.1f");
    };
    std::printf("  points/gap every/width %-20s first paint %s, repaint %s\n", args,
                ratio("first_paint_ratio").c_str(), ratio("repaint_ratio").c_str());
  }
  benchmark::Shutdown();
  return 0;
}
