#pragma once
// A line chart on the offscreen platform, shown and painted at a known size,
// and pixel helpers for its screen surface.

#include <QCoreApplication>
#include <QImage>

#include "charts/uWaveform.h"
#include "platform/colors.h"
#include "platform/text_format.h"

namespace wavetest {

// The chart's picture colours as the surface holds them.
inline QRgb Rgb(TColor color) { return platform::ToQRgb(color); }

// A black chart of client size `width` x `height` with the given insets.
class ShownChart {
 public:
  ShownChart(int width, int height, int left = 3, int top = 3, int right = 3, int bottom = 3)
      : formats_(QLocale::c()) {
    chart.SetColor(clBlack);
    chart.Margins() = platform::ControlMargins{left, top, right, bottom};
    chart.resize(width, height);
    chart.show();
    QCoreApplication::processEvents();
  }

  // Runs a paint now and gives the surface it left.
  const QImage& Paint() {
    chart.Repaint();
    return chart.Surface();
  }
  QRgb At(int x, int y) const { return chart.Surface().pixel(x, y); }

  TWaveform chart;

 private:
  platform::ScopedUserFormats formats_;
};

// n values v(i).
template <typename F>
TArrOfDouble Values(int n, F v) {
  TArrOfDouble out(n);
  for (int i = 0; i < n; ++i) out[i] = v(i);
  return out;
}

// Every pixel where two pictures of one size differ.
inline QList<QPoint> Differences(const QImage& a, const QImage& b) {
  QList<QPoint> out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) out << QPoint(x, y);
  return out;
}

}  // namespace wavetest
