#include "charts/waveform_cursor.h"

#include <cstdlib>

namespace charts {
namespace {

// Point x grows with the index (i * step rounded, step >= 0 whenever the
// plot has room), so the walks from index 0 the chart describes are binary
// searches here: a cursor move over millions of points stays instant.
// The first index from `from` on whose x is at least `x`, or size().
qsizetype FirstAtOrRightOf(const TPointArray& points, qsizetype from, int x) {
  qsizetype lo = from, hi = points.size();
  while (lo < hi) {
    const qsizetype mid = lo + (hi - lo) / 2;
    if (points.X(mid) < x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

int NearestPointIndex(const TPointArray& points, int x, int plotLeft, int plotRight) {
  if (x < plotLeft) return 0;
  const qsizetype count = points.size();
  if (x > plotRight) return static_cast<int>(count - 1);
  const int rel = x - plotLeft;
  const qsizetype i = FirstAtOrRightOf(points, 0, rel);
  if (i == count) return -1;
  if (points.X(i) == rel || i == 0) return static_cast<int>(i);
  return std::abs(points.X(i) - rel) < std::abs(points.X(i - 1) - rel) ? static_cast<int>(i)
                                                                       : static_cast<int>(i - 1);
}

std::optional<std::pair<int, int>> ZoomSpan(const TPointArray& points, int plotLeft, int startX,
                                            int endX) {
  const qsizetype count = points.size();
  const qsizetype start = FirstAtOrRightOf(points, 0, startX - plotLeft);
  if (start == count) return std::nullopt;
  const qsizetype end = FirstAtOrRightOf(points, start + 1, endX - plotLeft);
  qsizetype endIdx = count - 1;
  if (end != count) endIdx = points.X(end) == endX - plotLeft ? end : end - 1;
  return std::make_pair(static_cast<int>(start), static_cast<int>(endIdx));
}

int CursorKeyIndex(CursorKey key, int current, int count) {
  long long next = current;
  switch (key) {
    case CursorKey::PageUp:
      next = static_cast<long long>(current) - 10;
      break;
    case CursorKey::PageDown:
      next = static_cast<long long>(current) + 10;
      break;
    case CursorKey::End:
      next = static_cast<long long>(count) - 1;
      break;
    case CursorKey::Home:
      next = 0;
      break;
    case CursorKey::Left:
      next = static_cast<long long>(current) - 1;
      break;
    case CursorKey::Right:
      next = static_cast<long long>(current) + 1;
      break;
  }
  if (next < 0) next = 0;
  if (next > count - 1) next = count - 1;
  return static_cast<int>(next);
}

}  // namespace charts
