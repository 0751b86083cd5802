// Both chart controls with data: a line chart of a day's averages, maxima
// and minima with labels, cursor readout and drag zoom, and a bar chart of
// harmonic ratios with the hover readout.

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <random>

#include "charts/uPillarChart.h"
#include "charts/uWaveform.h"
#include "platform/date_time.h"
#include "platform/text_format.h"

namespace {

TWaveform* MakeTrendChart(QWidget* parent) {
  auto* chart = new TWaveform(parent);
  chart->setObjectName(QStringLiteral("wfTrend0"));
  chart->SetColor(clBlack);
  chart->Margins() = platform::ControlMargins{60, 22, 20, 36};
  chart->SetAxisXLabels(true);
  chart->SetAxisYLabels(true);
  chart->SetAxisXIsDatetime(true);
  chart->SetAxisXLabelIntervalMin(90);
  chart->SetIndicatorShow(true);
  chart->SetAllowZoom(true);

  auto* max = new TWaveformSeries(chart);
  auto* min = new TWaveformSeries(chart);
  max->SetColor(clYellow);
  min->SetColor(clBlue);
  chart->AddSeries(max);
  chart->AddSeries(min);
  chart->MainSeries()->SetAxisXFormat(QStringLiteral("AVG =%.2f"));
  max->SetAxisXFormat(QStringLiteral("MAX =%.2f"));
  min->SetAxisXFormat(QStringLiteral("MIN =%.2f"));

  // One day of voltage at one value a second.
  constexpr int kPoints = 86400;
  const platform::TDateTime start = platform::EncodeDate(2026, 12, 14);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 0.4);
  TArrOfDouble times(kPoints), avg(kPoints), hi(kPoints), lo(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double t = static_cast<double>(i) / kPoints;
    times[i] = start + t;
    avg[i] = 230 + 6 * std::sin(t * 2 * M_PI) - 4 * std::exp(-std::pow((t - 0.75) * 40, 2)) +
             noise(random);
    hi[i] = avg[i] + 1.5 + std::fabs(noise(random));
    lo[i] = avg[i] - 1.5 - std::fabs(noise(random));
  }
  chart->MainSeries()->AddXYValues(times, avg);
  max->AddXYValues(times, hi);
  min->AddXYValues(times, lo);
  return chart;
}

TPillarChart* MakeHarmonicsChart(QWidget* parent, QStatusBar* status) {
  auto* chart = new TPillarChart(parent);
  chart->setObjectName(QStringLiteral("pChartHarm"));
  std::vector<double> ratios(52);
  ratios[0] = 0;
  ratios[1] = 100;
  for (int h = 2; h < 52; ++h) ratios[static_cast<size_t>(h)] = 40.0 / h * (h % 2 ? 1 : 0.3);
  ratios[3] = 118;   // over the axis: the mark above the bar
  ratios[10] = -12;  // below the axis
  chart->AddValues(ratios);
  chart->SetOnActiveRect([status](QObject*, int index, double value, QString& text) {
    if (index < 0) return;
    text = QStringLiteral("H%1 = %2%").arg(index).arg(platform::FormatFixed(value, 2));
    status->showMessage(text);
  });
  return chart;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("KQV71A chart controls"));
  auto* splitter = new QSplitter(Qt::Vertical, &window);
  TWaveform* trend = MakeTrendChart(splitter);
  splitter->addWidget(trend);
  splitter->addWidget(MakeHarmonicsChart(splitter, window.statusBar()));
  splitter->setSizes({560, 340});
  window.setCentralWidget(splitter);
  window.resize(1500, 920);
  window.show();
  // Put the cursor somewhere, so that a screenshot without a mouse shows
  // the cursor line and its readout too.
  QTimer::singleShot(500, trend, [trend] {
    const QPointF at(trend->width() * 0.62, trend->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, trend->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(trend, &move);
  });
  return QApplication::exec();
}
