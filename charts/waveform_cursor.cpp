#include "charts/waveform_cursor.h"

#include <algorithm>
#include <cstdlib>

namespace charts {
namespace {

// Point x grows with the index (i * step rounded, step >= 0 whenever the
// plot has room), so the walks from index 0 the chart describes are binary
// searches here: a cursor move over millions of points stays instant.
const QPoint* FirstAtOrRightOf(const QPoint* begin, const QPoint* end, int x) {
  return std::lower_bound(begin, end, x, [](const QPoint& p, int value) { return p.x() < value; });
}

}  // namespace

int NearestPointIndex(const TPointArray& points, int x, int plotLeft, int plotRight) {
  if (x < plotLeft) return 0;
  const int count = static_cast<int>(points.size());
  if (x > plotRight) return count - 1;
  const int rel = x - plotLeft;
  const QPoint* begin = points.constData();
  const QPoint* hit = FirstAtOrRightOf(begin, begin + count, rel);
  if (hit == begin + count) return -1;
  const int i = static_cast<int>(hit - begin);
  if (hit->x() == rel || i == 0) return i;
  return std::abs(hit->x() - rel) < std::abs(hit[-1].x() - rel) ? i : i - 1;
}

std::optional<std::pair<int, int>> ZoomSpan(const TPointArray& points, int plotLeft, int startX,
                                            int endX) {
  const int count = static_cast<int>(points.size());
  const QPoint* begin = points.constData();
  const QPoint* start = FirstAtOrRightOf(begin, begin + count, startX - plotLeft);
  if (start == begin + count) return std::nullopt;
  const int startIdx = static_cast<int>(start - begin);
  const QPoint* end = FirstAtOrRightOf(start + 1, begin + count, endX - plotLeft);
  int endIdx;
  if (end == begin + count) {
    endIdx = count - 1;
  } else {
    endIdx = static_cast<int>(end - begin);
    if (end->x() != endX - plotLeft) --endIdx;
  }
  return std::make_pair(startIdx, endIdx);
}

int CursorKeyIndex(CursorKey key, int current, int count) {
  long long next = current;
  switch (key) {
    case CursorKey::PageUp: next = static_cast<long long>(current) - 10; break;
    case CursorKey::PageDown: next = static_cast<long long>(current) + 10; break;
    case CursorKey::End: next = static_cast<long long>(count) - 1; break;
    case CursorKey::Home: next = 0; break;
    case CursorKey::Left: next = static_cast<long long>(current) - 1; break;
    case CursorKey::Right: next = static_cast<long long>(current) + 1; break;
  }
  if (next < 0) next = 0;
  if (next > count - 1) next = count - 1;
  return static_cast<int>(next);
}

}  // namespace charts
