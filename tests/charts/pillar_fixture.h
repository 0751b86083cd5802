#pragma once
// A pillar chart with a 400 x 400 pixel plot on a shown window, and probes
// in the chart's plot coordinates (origin at the plot's bottom-left corner,
// y up), so tests read like the layout they check.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <vector>

#include "charts/uPillarChart.h"

namespace pillartest {

// Margins 50, 30, 20, 20 and the plot's 2-pixel inset: plot x 50..450, y 30..430.
constexpr int kCW = 472;
constexpr int kCH = 452;
constexpr int kOx = 50;
constexpr int kOy = 430;

class PillarChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.resize(kCW, kCH);
    chart.show();
    Settle();
  }
  void Settle() {
    QCoreApplication::processEvents();
    chart.Update();
  }
  void SetValues(const std::vector<double>& values) {
    chart.Clear();
    chart.AddValues(values);
    Settle();
  }
  // Pixel at plot coordinates (x, y), as 0x00BBGGRR.
  TColor At(int x, int y) const { return Client(kOx + x, kOy - y); }
  TColor Client(int x, int y) const {
    return platform::FromQRgb(chart.Surface().pixel(x, y));
  }

  TPillarChart chart;
};

}  // namespace pillartest
