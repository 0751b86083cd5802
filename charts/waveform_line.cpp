#include "charts/waveform_line.h"

#include <algorithm>

#include "charts/waveform_scale.h"

namespace charts {
namespace {

// Appends the kept points of one column, points[first .. last], to `out`.
void AppendColumn(const QPoint* points, qsizetype first, qsizetype last, std::vector<QPoint>& out) {
  qsizetype low = first;
  qsizetype high = first;
  for (qsizetype i = first + 1; i <= last; ++i) {
    // The first index of each extreme: a later equal one adds no pixel.
    if (points[i].y() < points[low].y()) low = i;
    if (points[i].y() > points[high].y()) high = i;
  }
  qsizetype keep[4] = {first, std::min(low, high), std::max(low, high), last};
  qsizetype previous = -1;
  for (const qsizetype index : keep) {
    if (index == previous) continue;
    out.push_back(points[index]);
    previous = index;
  }
}

}  // namespace

void ThinLine(const TPointArray& points, Polylines& out) {
  out.points.clear();
  out.counts.clear();
  const QPoint* p = points.constData();
  const qsizetype n = points.size();
  qsizetype i = 0;
  while (i < n) {
    if (p[i].y() == kNoPointY) {
      ++i;
      continue;
    }
    const size_t runStart = out.points.size();
    while (i < n && p[i].y() != kNoPointY) {
      qsizetype last = i;
      while (last + 1 < n && p[last + 1].x() == p[i].x() && p[last + 1].y() != kNoPointY) ++last;
      if (last + 1 < n && p[last + 1].y() != kNoPointY) {
        AppendColumn(p, i, last, out.points);
      } else {
        out.points.insert(out.points.end(), p + i, p + last + 1);
      }
      i = last + 1;
    }
    out.counts.push_back(static_cast<int>(out.points.size() - runStart));
  }
}

}  // namespace charts
