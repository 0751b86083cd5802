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
void AddThinnedColumn(const At& at, qsizetype first, qsizetype low, qsizetype high,
                      qsizetype last, Runs& runs) {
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
  qsizetype j = estimate >= static_cast<double>(n) ? n
                                                   : std::max(i + 1, static_cast<qsizetype>(estimate));
  while (j > i + 1 && points.X(j - 1) != x) --j;
  while (j < n && points.X(j) == x) ++j;
  return j;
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
  // With a finite step a pixel row follows its value's order (reversed for
  // a negative step), so a column's extremes are those of its values.
  const double* v = points.Values().constData();
  qsizetype i = 0;
  while (i < n) {
    const int x = points.X(i);
    const qsizetype end = ColumnEnd(points, i, x);
    bool finite = true;
    qsizetype low = i, high = i;
    for (qsizetype k = i; k < end; ++k) {
      const double w = v[k];
      finite &= std::fabs(w) <= DBL_MAX;
      if (w < v[low]) low = k;
      if (w > v[high]) high = k;
    }
    if (finite && end < n && std::isfinite(v[end])) {
      AddThinnedColumn(at, i, low, high, end - 1, runs);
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
