#include "charts/waveform_line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <utility>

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
  // A point equal to the one before it adds no pixel.
  void AddNew(QPoint p) {
    if (out_.points.size() > start_ && out_.points.back() == p) return;
    out_.points.push_back(p);
  }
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

// Adds a stretch of column x that the line ends in: rows `first` and `last`
// of its first and last point, and the lowest and highest row reached before
// the last point's trailing repeats (none when all its points lie on one
// row).
// Strokes before those repeats cover low .. high but for possibly their own
// last row, which is never `last`; the stroke into the repeats stops short of
// `last`. So `last` is drawn exactly when it lies within low .. high.
void AddEndingColumn(int x, int first, int last, std::optional<std::pair<int, int>> before,
                     Runs& runs) {
  runs.AddNew(QPoint(x, first));
  if (!before) return;
  const auto [low, high] = *before;
  if (low <= last && last <= high) {
    // Down to the lowest, up to the highest and back: every row of low .. high.
    runs.AddNew(QPoint(x, low));
    runs.AddNew(QPoint(x, high));
    runs.AddNew(QPoint(x, low));
  } else {
    // `last` is a new extreme reached only at the end: over to the other
    // extreme, then toward `last`, which stays empty.
    runs.AddNew(QPoint(x, last > high ? low : high));
    runs.AddNew(QPoint(x, last));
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
      const int lastY = at(last).y();
      qsizetype repeats = last;
      while (repeats > i && at(repeats - 1).y() == lastY) --repeats;
      std::optional<std::pair<int, int>> before;
      if (repeats > i) {
        before = std::make_pair(p.y(), p.y());
        for (qsizetype k = i + 1; k < repeats; ++k) {
          before->first = std::min(before->first, at(k).y());
          before->second = std::max(before->second, at(k).y());
        }
      }
      AddEndingColumn(p.x(), p.y(), lastY, before, runs);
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
  if (!(points.XStep() >= 0) || !std::isfinite(points.XStep()) || !std::isfinite(points.YStep())) {
    ThinEach([&](qsizetype i) { return points[i]; }, n, runs);
    return;
  }
  // With finite steps a point is a gap exactly where its value is not
  // finite. Inside a column, the rows from a stretch's lowest to its highest
  // point are covered whatever the order of the strokes, so the extremes
  // come from a plain scan of the values (scaling keeps their order, or
  // reverses it for a negative step).
  const double* v = points.Values().constData();
  auto rows = [&](const Extremes& e) {
    const int a = points.PixelY(e.low), b = points.PixelY(e.high);
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  // The finite stretch [a, b) of column x; `leaves` when the line goes on
  // from its last point into the next column. `scanned`: its extremes, when
  // already known.
  auto addStretch = [&](int x, qsizetype a, qsizetype b, bool leaves,
                        const Extremes* scanned = nullptr) {
    if (leaves) {
      const auto [low, high] = rows(scanned ? *scanned : ScanColumn(v + a, b - a));
      runs.AddNew(QPoint(x, points.Y(a)));
      runs.AddNew(QPoint(x, low));
      runs.AddNew(QPoint(x, high));
      runs.AddNew(QPoint(x, points.Y(b - 1)));
      return;
    }
    const int last = points.Y(b - 1);
    qsizetype repeats = b - 1;
    while (repeats > a && points.Y(repeats - 1) == last) --repeats;
    std::optional<std::pair<int, int>> before;
    if (repeats > a) before = rows(ScanColumn(v + a, repeats - a));
    AddEndingColumn(x, points.Y(a), last, before, runs);
  };
  qsizetype i = 0;
  while (i < n) {
    const int x = points.X(i);
    const qsizetype end = ColumnEnd(points, i, x);
    const bool leaves = end < n && std::isfinite(v[end]);
    if (const Extremes e = ScanColumn(v + i, end - i);
        !e.nan && std::isfinite(e.low) && std::isfinite(e.high)) {
      addStretch(x, i, end, leaves, &e);
    } else {
      // Gaps inside the column: each finite stretch on its own.
      qsizetype k = i;
      while (k < end) {
        if (!std::isfinite(v[k])) {
          runs.Break();
          ++k;
          continue;
        }
        const qsizetype a = k;
        while (k < end && std::isfinite(v[k])) ++k;
        addStretch(x, a, k, leaves && k == end);
      }
    }
    i = end;
  }
}

}  // namespace charts
