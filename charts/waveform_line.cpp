#include "charts/waveform_line.h"

#include <algorithm>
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

// The lowest and highest value of a stretch of finite values, and the index
// just past it (a value that is not finite, or the limit of the search).
struct Stretch {
  double low, high;
  qsizetype end;
};

// The stretch of finite values that starts at v[from] (finite), at most up
// to `to`, with its extremes, in one pass. Four independent lanes keep the
// loop from waiting on its own results; a sum of each four values tells
// whether one of them is not finite (the sum is then not finite either),
// and only such a block is looked at value by value (also when finite
// values merely add up beyond the largest double).
Stretch ScanStretch(const double* v, qsizetype from, qsizetype to) {
  double lo0 = v[from], lo1 = lo0, lo2 = lo0, lo3 = lo0;
  double hi0 = lo0, hi1 = lo0, hi2 = lo0, hi3 = lo0;
  qsizetype k = from;
  while (k < to) {
    for (; k + 4 <= to; k += 4) {
      const double w0 = v[k], w1 = v[k + 1], w2 = v[k + 2], w3 = v[k + 3];
      const double sum = (w0 + w1) + (w2 + w3);
      if (std::isnan(sum - sum)) break;
      lo0 = w0 < lo0 ? w0 : lo0;
      lo1 = w1 < lo1 ? w1 : lo1;
      lo2 = w2 < lo2 ? w2 : lo2;
      lo3 = w3 < lo3 ? w3 : lo3;
      hi0 = w0 > hi0 ? w0 : hi0;
      hi1 = w1 > hi1 ? w1 : hi1;
      hi2 = w2 > hi2 ? w2 : hi2;
      hi3 = w3 > hi3 ? w3 : hi3;
    }
    const qsizetype blockEnd = std::min(k + 4, to);
    for (; k < blockEnd; ++k) {
      if (!std::isfinite(v[k]))
        return {std::min({lo0, lo1, lo2, lo3}), std::max({hi0, hi1, hi2, hi3}), k};
      lo0 = v[k] < lo0 ? v[k] : lo0;
      hi0 = v[k] > hi0 ? v[k] : hi0;
    }
  }
  return {std::min({lo0, lo1, lo2, lo3}), std::max({hi0, hi1, hi2, hi3}), to};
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
  auto rows = [&](double a, double b) {
    const int ra = points.PixelY(a), rb = points.PixelY(b);
    return std::make_pair(std::min(ra, rb), std::max(ra, rb));
  };
  // The finite stretch of column x from `a`; `leaves` when the line goes on
  // from its last point into the next column.
  auto addStretch = [&](int x, qsizetype a, const Stretch& s, bool leaves) {
    const auto [low, high] = rows(s.low, s.high);
    const int last = points.Y(s.end - 1);
    if (leaves) {
      runs.AddNew(QPoint(x, points.Y(a)));
      runs.AddNew(QPoint(x, low));
      runs.AddNew(QPoint(x, high));
      runs.AddNew(QPoint(x, last));
      return;
    }
    qsizetype repeats = s.end - 1;
    while (repeats > a && points.Y(repeats - 1) == last) --repeats;
    std::optional<std::pair<int, int>> before;
    if (repeats > a) {
      // A last row strictly inside the stretch's rows is reached before its
      // repeats; on an extreme row, the rows before them tell.
      const bool inside = low < last && last < high;
      if (inside) {
        before = std::make_pair(low, high);
      } else {
        const Stretch prefix = ScanStretch(v, a, repeats);
        before = rows(prefix.low, prefix.high);
      }
    }
    AddEndingColumn(x, points.Y(a), last, before, runs);
  };
  qsizetype i = 0;
  while (i < n) {
    const int x = points.X(i);
    const qsizetype end = ColumnEnd(points, i, x);
    const bool leaves = end < n && std::isfinite(v[end]);
    // Each finite stretch between the column's gaps on its own.
    qsizetype k = i;
    while (k < end) {
      if (!std::isfinite(v[k])) {
        runs.Break();
        ++k;
        continue;
      }
      const Stretch stretch = ScanStretch(v, k, end);
      addStretch(x, k, stretch, leaves && stretch.end == end);
      k = stretch.end;
    }
    i = end;
  }
}

}  // namespace charts
