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

// What the line of a series' values and their range need to know at one X
// step, found in one pass over the values: each finite stretch of each
// pixel column, with its lowest and highest value, and the range of all
// finite values (0 included, as SeriesValueRange gives it). Kept while the
// values and the step stay, a first paint passes over millions of values
// once, for the range and the line together, and a repaint not at all.
class LineColumns {
 public:
  // Finds them for `values` at `xStep`, unless they are known for these
  // very values (the same buffer and length) and step.
  void Find(const TArrOfDouble& values, double xStep);
  // The values changed: nothing is known any more.
  void Forget();
  // Whether they were found for the values and X step of `points`.
  bool Describe(const TPointArray& points) const;
  double Min() const { return min_; }
  double Max() const { return max_; }

 private:
  friend void ThinLine(const TPointArray& points, const LineColumns& columns, Polylines& out);
  struct ColumnStretch {
    qsizetype first, end;  // values first .. end - 1
    double low, high;
  };
  bool known_ = false;
  // Whether the stretches were kept: not where a step admits no columns,
  // nor where values and gaps alternate so often that the stretches would
  // take more memory than a scan of the values takes time.
  bool kept_ = false;
  const double* values_ = nullptr;
  qsizetype size_ = 0;
  double xStep_ = 0;
  double min_ = 0;
  double max_ = 0;
  std::vector<ColumnStretch> stretches_;
};

// A series' points. Columns are found from the X step and searched on the
// values themselves, so most points are never converted to pixels.
void ThinLine(const TPointArray& points, Polylines& out);
// The same line, from the columns found for the points' values and X step;
// from the values, as above, when they were not.
void ThinLine(const TPointArray& points, const LineColumns& columns, Polylines& out);
// Any points, one by one.
void ThinLine(const std::vector<QPoint>& points, Polylines& out);

}  // namespace charts
