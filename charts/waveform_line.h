#pragma once
// The line of a series with many more points than pixel columns. Drawn
// segment by segment, a column holding many points gets one short vertical
// stroke per neighbour pair; with one-pixel aliased lines the same pixels
// come from the column's first, lowest, highest and last point alone (the
// strokes between them cover every row from the lowest to the highest, the
// segment into the next column starts at the last point). So the line is
// thinned to at most four points per column before it reaches the canvas.
// The last column of a line is kept whole: with no segment leaving it, its
// last point shows only where a stroke inside the column starts there.

#include <QPoint>
#include <vector>

#include "charts/waveform_scale.h"

namespace charts {

// Polylines that give the pixels of the whole line: one per run of points
// between gaps (kNoPointY), each point kept in its original order.
struct Polylines {
  std::vector<QPoint> points;
  std::vector<int> counts;  // points of each polyline, in order
};

// A series' points. Columns are found from the X step and searched on the
// values themselves, so most points are never converted to pixels; a column
// the line leaves gives its first point, its lowest and highest value and
// its last point, in that order (the order of the extremes adds no pixel).
void ThinLine(const TPointArray& points, Polylines& out);
// Any points, one by one.
void ThinLine(const std::vector<QPoint>& points, Polylines& out);

}  // namespace charts
