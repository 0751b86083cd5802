#pragma once
// Cursor moves on a shown line chart: the cursor one point on and back, a
// move an iteration, each with the window update it asks for. The chart
// keeps its picture and redraws only the cursor's column and the readout.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "charts/uWaveform.h"

inline void MoveCursorToAndFro(benchmark::State& state, TWaveform& chart) {
  auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &event);
  };
  press(Qt::Key_Home);
  QCoreApplication::processEvents();
  bool right = true;
  for (auto _ : state) {
    press(right ? Qt::Key_Right : Qt::Key_Left);
    QCoreApplication::processEvents();
    right = !right;
  }
  if (chart.IndicatorIndex() < 0) state.SkipWithError("no cursor");
}
