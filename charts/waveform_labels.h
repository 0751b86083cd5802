#pragma once
// Axis label spacing of the line chart: the candidate steps between two
// labels and the searches that pick one for a given pixel step.

#include <optional>
#include <utility>

// Numbers of points between two X labels; beyond the last, multiples of 50.
inline constexpr int XLabelsIntervalMuls[8] = {1, 2, 3, 5, 10, 20, 30, 40};
// Value steps between two Y labels; beyond the last, multiples of 50.
inline constexpr double YLabelsIntervalMuls[16] = {0.0001, 0.001, 0.01, 0.1, 0.2, 0.3, 0.5, 0.8,
                                                   1,      2,     3,    5,   10,  20,  30,  40};
// A Y label's text stands this many pixels above its tick.
inline constexpr int iTextYAdjust = 6;

// The first table entry m with m * AStep >= IntervalMin, else the smallest
// multiple of 50 that qualifies. std::nullopt, and so no labels on that
// axis, when AStep is not positive and finite or no step qualifies (a NaN or
// infinite minimum, or a multiple beyond the integer range).
std::optional<int> GetXLabelsIntervalMul(double AStep, double IntervalMin);
std::optional<double> GetYLabelsIntervalMul(double AStep, double IntervalMin);

namespace charts {

// Labels closer than a pixel (a minimum interval that is small, zero or
// negative) would only be drawn over each other, millions of times on a long
// series: no side of an axis gets more labels than it has pixels. Spacings
// of a pixel or more never reach the cap.

// Number of X labels `interval` pixels apart on a plot `plotWidth` pixels
// wide (rounded), at most one per pixel.
int XLabelCount(int plotWidth, double interval);

// Numbers of Y labels above and below the value-0 line for the range
// min .. max drawn with `yStep` pixels per unit and labels `interval` pixels
// apart (truncated, not rounded), at most one per pixel of each side.
std::pair<int, int> YLabelCounts(double min, double max, double yStep, double interval);

}  // namespace charts
