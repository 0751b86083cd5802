#include "charts/waveform_line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace charts {
namespace {

// Collects the polylines, one per run between gaps.
class Runs {
 public:
  explicit Runs(Polylines& out) : out_(out) {
    out_.points.clear();
    out_.counts.clear();
  }
  ~Runs() { Break(); }
  void Add(QPoint p) { out_.points.push_back(p); }
  void Break() {
    if (out_.points.size() == start_) return;
    out_.counts.push_back(static_cast<int>(out_.points.size() - start_));
    start_ = out_.points.size();
  }

 private:
  Polylines& out_;
  size_t start_ = 0;
};

// Adds points first .. last of a column that the line leaves: the first,
// the two extremes in their order, the last, each index once.
template <typename At>
void AddThinnedColumn(const At& at, qsizetype first, qsizetype low, qsizetype high, qsizetype last,
                      Runs& runs) {
  const qsizetype keep[4] = {first, std::min(low, high), std::max(low, high), last};
  qsizetype previous = -1;
  for (const qsizetype index : keep) {
    if (index == previous) continue;
    runs.Add(at(index));
    previous = index;
  }
}

// Point by point: `at(i)` gives point i.
template <typename At>
void ThinEach(const At& at, qsizetype n, Runs& runs) {
  qsizetype i = 0;
  while (i < n) {
    const QPoint p = at(i);
    if (p.y() == kNoPointY) {
      runs.Break();
      ++i;
      continue;
    }
    qsizetype last = i, low = i, high = i;
    int lowY = p.y(), highY = p.y();
    QPoint next;
    while (last + 1 < n && (next = at(last + 1)).x() == p.x() && next.y() != kNoPointY) {
      ++last;
      // The first index of each extreme: a later equal one adds no pixel.
      if (next.y() < lowY) low = last, lowY = next.y();
      if (next.y() > highY) high = last, highY = next.y();
    }
    if (last + 1 < n && at(last + 1).y() != kNoPointY) {
      AddThinnedColumn(at, i, low, high, last, runs);
    } else {
      for (qsizetype k = i; k <= last; ++k) runs.Add(at(k));
    }
    i = last + 1;
  }
}

// The first index after i whose x is not x (points' x never falls).
qsizetype ColumnEnd(const TPointArray& points, qsizetype i, int x) {
  const qsizetype n = points.size();
  if (points.XStep() == 0) return n;
  // X(j) = Trunc(j * step + 0.5) reaches x + 1 from j = (x + 0.5) / step on;
  // the estimate is put right against the points themselves.
  const double estimate = std::ceil((x + 0.5) / points.XStep());
  qsizetype j =
      estimate >= static_cast<double>(n) ? n : std::max(i + 1, static_cast<qsizetype>(estimate));
  while (j > i + 1 && points.X(j - 1) != x) --j;
  while (j < n && points.X(j) == x) ++j;
  return j;
}

struct Extremes {
  double low, high;
  bool nan;
};

// The lowest and highest of count > 0 values and whether any is NaN (which
// the comparisons pass over). Four independent lanes keep the loop from
// waiting on its own results.
Extremes ScanColumn(const double* v, qsizetype count) {
  double lo0 = v[0], lo1 = v[0], lo2 = v[0], lo3 = v[0];
  double hi0 = v[0], hi1 = v[0], hi2 = v[0], hi3 = v[0];
  bool nan = false;
  qsizetype k = 0;
  for (; k + 4 <= count; k += 4) {
    const double w0 = v[k], w1 = v[k + 1], w2 = v[k + 2], w3 = v[k + 3];
    lo0 = w0 < lo0 ? w0 : lo0;
    lo1 = w1 < lo1 ? w1 : lo1;
    lo2 = w2 < lo2 ? w2 : lo2;
    lo3 = w3 < lo3 ? w3 : lo3;
    hi0 = w0 > hi0 ? w0 : hi0;
    hi1 = w1 > hi1 ? w1 : hi1;
    hi2 = w2 > hi2 ? w2 : hi2;
    hi3 = w3 > hi3 ? w3 : hi3;
    // Unordered with itself only when NaN; the sum stays NaN once it is.
    nan |= std::isunordered(w0 + w1, w2 + w3);
  }
  for (; k < count; ++k) {
    const double w = v[k];
    lo0 = w < lo0 ? w : lo0;
    hi0 = w > hi0 ? w : hi0;
    nan |= std::isnan(w);
  }
  Extremes out{lo0, hi0, nan};
  for (const double lo : {lo1, lo2, lo3}) out.low = lo < out.low ? lo : out.low;
  for (const double hi : {hi1, hi2, hi3}) out.high = hi > out.high ? hi : out.high;
  return out;
}

}  // namespace

void ThinLine(const std::vector<QPoint>& points, Polylines& out) {
  Runs runs(out);
  ThinEach([&](qsizetype i) { return points[static_cast<size_t>(i)]; },
           static_cast<qsizetype>(points.size()), runs);
}

void ThinLine(const TPointArray& points, Polylines& out) {
  Runs runs(out);
  const qsizetype n = points.size();
  auto at = [&](qsizetype i) { return points[i]; };
  if (!(points.XStep() >= 0) || !std::isfinite(points.XStep()) || !std::isfinite(points.YStep())) {
    ThinEach(at, n, runs);
    return;
  }
  // Inside a column the line leaves, the rows from its lowest to its
  // highest point are covered whatever the order of the strokes, so the
  // column needs only its first and last point and its extreme values,
  // which a plain scan of the values finds (scaling keeps their order, or
  // reverses it for a negative step).
  const double* v = points.Values().constData();
  qsizetype i = 0;
  while (i < n) {
    const int x = points.X(i);
    const qsizetype end = ColumnEnd(points, i, x);
    const Extremes e = ScanColumn(v + i, end - i);
    const double low = e.low, high = e.high;
    const bool finite = !e.nan && std::isfinite(low) && std::isfinite(high);
    if (finite && end < n && std::isfinite(v[end])) {
      const QPoint keep[4] = {QPoint(x, points.Y(i)), QPoint(x, points.PixelY(low)),
                              QPoint(x, points.PixelY(high)), QPoint(x, points.Y(end - 1))};
      for (int k = 0; k < 4; ++k)
        if (k == 0 || keep[k] != keep[k - 1]) runs.Add(keep[k]);
    } else {
      // A gap in or after the column, or the end of the line: point by point.
      for (qsizetype k = i; k < end; ++k) {
        const QPoint p = at(k);
        if (p.y() == kNoPointY) {
          runs.Break();
        } else {
          runs.Add(p);
        }
      }
    }
    i = end;
  }
}

}  // namespace charts
