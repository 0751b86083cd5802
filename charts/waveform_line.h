#pragma once
// The line of a series with many more points than pixel columns. Drawn
// segment by segment, a column holding many points gets one short vertical
// stroke per neighbour pair; with one-pixel aliased lines the strokes of a
// column cover every row from its lowest to its highest point, with one
// exception: the stroke into the last point stops one pixel short, so the
// last point's row stays empty when nothing else reaches it. Each stretch of
// finite points within a column is therefore thinned on its own:
//  - a stretch the line leaves for a later column keeps its first, lowest,
//    highest and last point (the segment leaving the column starts at the
//    last point and draws its row);
//  - a stretch the line ends in (at a gap or at the end of the series)
//    keeps its first point and then runs over the rows the strokes cover:
//    down and up and down again when they cover the last point's row, else
//    to the far extreme and on to the last point.
// A gap costs one short stretch, not a column of points drawn one by one.

#include <QPoint>
#include <vector>

#include "charts/waveform_scale.h"

namespace charts {

// Polylines that give the pixels of the whole line: one per run of points
// between gaps (kNoPointY).
struct Polylines {
  std::vector<QPoint> points;
  std::vector<int> counts;  // points of each polyline, in order
};

// A series' points. Columns are found from the X step and searched on the
// values themselves, so most points are never converted to pixels.
void ThinLine(const TPointArray& points, Polylines& out);
// Any points, one by one.
void ThinLine(const std::vector<QPoint>& points, Polylines& out);

}  // namespace charts
