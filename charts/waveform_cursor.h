#pragma once
// Cursor and zoom arithmetic of the line chart on the main series' points:
// which point a mouse column means, which points a drag spans, and where a
// cursor key moves the cursor.

#include <optional>
#include <utility>

#include "charts/waveform_scale.h"

namespace charts {

// The visible index nearest to client column `x`: left of the plot (x <
// plotLeft) the first point, right of it (x > plotRight) the last one (-1
// without points); inside, the point at that column, else the nearer of its
// neighbours (the left one on a tie), or -1 when x lies right of the last
// point. `points` hold x relative to plotLeft, as the scaling makes them.
int NearestPointIndex(const TPointArray& points, int x, int plotLeft, int plotRight);

// The points a drag from client column startX to endX spans: the first point
// at or right of startX, and, searched from the point after it, the first
// point at endX or the one before the first point right of endX (the last
// point when none is). std::nullopt when no point lies at or right of startX.
std::optional<std::pair<int, int>> ZoomSpan(const TPointArray& points, int plotLeft, int startX,
                                            int endX);

// The keys that move the cursor.
enum class CursorKey { PageUp, PageDown, End, Home, Left, Right };

// The cursor index after `key`, clamped to 0 .. count - 1 (so -1 with no
// points).
int CursorKeyIndex(CursorKey key, int current, int count);

}  // namespace charts
