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

// Draws the finite stretches of a series' columns, with finite steps.
class StretchLine {
 public:
  StretchLine(const TPointArray& points, Runs& runs)
      : points_(points), v_(points.Values().constData()), runs_(runs) {}

  // The finite stretch `s` of column x from index `a`. The line goes on
  // from its last point into the next column when the value after it is
  // finite (a gap ends the stretch otherwise, or the series does).
  void Add(int x, qsizetype a, const Stretch& s) {
    const auto [low, high] = Rows(s.low, s.high);
    const int last = points_.Y(s.end - 1);
    if (s.end < points_.size() && std::isfinite(v_[s.end])) {
      runs_.AddNew(QPoint(x, points_.Y(a)));
      runs_.AddNew(QPoint(x, low));
      runs_.AddNew(QPoint(x, high));
      runs_.AddNew(QPoint(x, last));
      return;
    }
    qsizetype repeats = s.end - 1;
    while (repeats > a && points_.Y(repeats - 1) == last) --repeats;
    std::optional<std::pair<int, int>> before;
    if (repeats > a) {
      // A last row strictly inside the stretch's rows is reached before its
      // repeats; on an extreme row, the rows before them tell.
      const bool inside = low < last && last < high;
      if (inside) {
        before = std::make_pair(low, high);
      } else {
        const Stretch prefix = ScanStretch(v_, a, repeats);
        before = Rows(prefix.low, prefix.high);
      }
    }
    AddEndingColumn(x, points_.Y(a), last, before, runs_);
  }

 private:
  // Scaling keeps the order of values, or reverses it for a negative step.
  std::pair<int, int> Rows(double a, double b) const {
    const int ra = points_.PixelY(a), rb = points_.PixelY(b);
    return std::make_pair(std::min(ra, rb), std::max(ra, rb));
  }

  const TPointArray& points_;
  const double* v_;
  Runs& runs_;
};

// Calls found(x, a, stretch) for each finite stretch of each column, in
// order (a is its first index), and gap() for each value that is not
// finite. Columns come from the X step (finite, not negative). Inside a
// column the rows from a stretch's lowest to its highest point are covered
// whatever the order of the strokes, so the extremes come from a plain scan
// of the values.
template <typename Found, typename Gap>
void ForEachStretch(const TPointArray& points, Found&& found, Gap&& gap) {
  const double* v = points.Values().constData();
  const qsizetype n = points.size();
  qsizetype i = 0;
  while (i < n) {
    const int x = points.X(i);
    const qsizetype end = ColumnEnd(points, i, x);
    qsizetype k = i;
    while (k < end) {
      if (!std::isfinite(v[k])) {
        gap();
        ++k;
        continue;
      }
      const Stretch stretch = ScanStretch(v, k, end);
      found(x, k, stretch);
      k = stretch.end;
    }
    i = end;
  }
}

bool UsableXStep(double xStep) { return xStep >= 0 && std::isfinite(xStep); }

}  // namespace

void LineColumns::Find(const TArrOfDouble& values, double xStep) {
  if (known_ && values.constData() == values_ && values.size() == size_ && xStep == xStep_) return;
  Forget();
  known_ = true;
  values_ = values.constData();
  size_ = values.size();
  xStep_ = xStep;
  if (!UsableXStep(xStep)) {
    SeriesValueRange(values, min_, max_);
    return;
  }
  // Short stretches cost more to keep than to find again.
  const size_t limit = static_cast<size_t>(values.size() / 16 + 4096);
  kept_ = true;
  ForEachStretch(
      TPointArray(values, xStep, 0),
      [&](int, qsizetype a, const auto& s) {
        // Strict comparisons from 0, as SeriesValueRange finds the range.
        if (s.low < min_) min_ = s.low;
        if (s.high > max_) max_ = s.high;
        if (!kept_) return;
        if (stretches_.size() == limit) {
          kept_ = false;
          stretches_ = {};
          return;
        }
        stretches_.push_back({a, s.end, s.low, s.high});
      },
      [] {});
}

void LineColumns::Forget() {
  known_ = false;
  kept_ = false;
  values_ = nullptr;
  size_ = 0;
  xStep_ = 0;
  min_ = 0;
  max_ = 0;
  stretches_ = {};
}

bool LineColumns::Describe(const TPointArray& points) const {
  return known_ && points.Values().constData() == values_ && points.size() == size_ &&
         points.XStep() == xStep_;
}

void ThinLine(const std::vector<QPoint>& points, Polylines& out) {
  Runs runs(out);
  ThinEach([&](qsizetype i) { return points[static_cast<size_t>(i)]; },
           static_cast<qsizetype>(points.size()), runs);
}

void ThinLine(const TPointArray& points, Polylines& out) {
  Runs runs(out);
  if (!UsableXStep(points.XStep()) || !std::isfinite(points.YStep())) {
    ThinEach([&](qsizetype i) { return points[i]; }, points.size(), runs);
    return;
  }
  // With finite steps a point is a gap exactly where its value is not
  // finite.
  StretchLine line(points, runs);
  ForEachStretch(
      points, [&](int x, qsizetype a, const Stretch& s) { line.Add(x, a, s); },
      [&] { runs.Break(); });
}

void ThinLine(const TPointArray& points, const LineColumns& columns, Polylines& out) {
  if (!columns.kept_ || !columns.Describe(points) || !std::isfinite(points.YStep())) {
    ThinLine(points, out);
    return;
  }
  Runs runs(out);
  StretchLine line(points, runs);
  qsizetype previousEnd = -1;
  for (const LineColumns::ColumnStretch& s : columns.stretches_) {
    // Values between two stretches are gaps.
    if (s.first != previousEnd) runs.Break();
    line.Add(points.X(s.first), s.first, Stretch{s.low, s.high, s.end});
    previousEnd = s.end;
  }
}

}  // namespace charts
