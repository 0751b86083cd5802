/*
 * Checks the Canvas drawing layer one pixel at a time. Each test fills a Surface with kBack, draws
 * through the canvas and compares the changed pixels with the expected ones. The cases cover which
 * end of a line is drawn, dash patterns that carry across LineTo calls, rectangle and polygon
 * edges, a y-up logical mapping, text placement and background, huge coordinates, overlapping
 * block copies and colour conversion. Pixels are read back through Canvas::Pixel as TColor, so
 * expectations are written in the canvas's own colour values.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/canvas.h"

namespace {

using platform::Canvas;
using platform::PenStyle;
using platform::Rect;

// The starting colour of every Surface. Painted() counts any pixel that differs from it as drawn,
// so no colour a test draws with may equal it.
constexpr TColor kBack = 0x00102030;

struct Surface {
  // image is declared before canvas, so it is built first and canvas gets a pointer to a
  // constructed QImage. Swapping the two member declarations would hand Canvas an image that does
  // not exist yet.
  explicit Surface(int w = 40, int h = 30) : image(w, h, QImage::Format_RGB32), canvas(&image) {
    image.fill(platform::ToQRgb(kBack));
  }
  // The painted pixels as a set of (x, y).
  std::vector<QPoint> Painted() const {
    std::vector<QPoint> out;
    // Rows form the outer loop, so points come out ordered by y and then by x.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (canvas.Pixel(x, y) != kBack) out.push_back({x, y});
    return out;
  }
  QImage image;
  Canvas canvas;
};

// Every case follows the half-open rule whatever the direction. For (6,5)->(2,5) the start pixel 6
// is drawn and the end pixel 2 is not, giving x 3..6. A zero-length line paints nothing, but the
// pen still moves.
TEST(Canvas, LinesIncludeTheStartPixelAndStopOneShortOfTheEnd) {
  struct Case {
    QPoint from, to;
    std::vector<QPoint> expected;
  };
  const std::vector<Case> cases = {
      {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {{6, 5}, {2, 5}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
      {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
      {{7, 7}, {7, 7}, {}},  // zero length draws nothing
  };
  for (const Case& c : cases) {
    Surface s;
    s.canvas.pen.Color = clYellow;
    s.canvas.MoveTo(c.from.x(), c.from.y());
    s.canvas.LineTo(c.to.x(), c.to.y());
    std::vector<QPoint> painted = s.Painted();
    // Ordered by (y, x) so the list can be compared directly with the expected points as written.
    std::sort(painted.begin(), painted.end(),
              [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    EXPECT_EQ(painted, c.expected) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    // The pen ends on the target point even though that pixel is left unpainted.
    EXPECT_EQ(s.canvas.PenPos(), c.to);
  }
}

// The corner (5,1) is the excluded end of the first segment but the start of the second, so it is
// painted. Only the final (5,4) is left out: 5 pixels on row 1 plus (5,2) and (5,3) make 7.
TEST(Canvas, PolylineJoinsSegmentsWithoutGapsAndLeavesTheLastPointOut) {
  Surface s;
  s.canvas.pen.Color = clLime;
  const QPoint pts[] = {{1, 1}, {5, 1}, {5, 4}};
  s.canvas.Polyline(pts);
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(s.canvas.Pixel(x, 1), clLime) << x;
  EXPECT_EQ(s.canvas.Pixel(5, 2), clLime);
  EXPECT_EQ(s.canvas.Pixel(5, 3), clLime);
  EXPECT_EQ(s.canvas.Pixel(5, 4), kBack);
  EXPECT_EQ(s.Painted().size(), 7u);
}

// The Dot style runs 3 on and 3 off from the first pixel. x 0..13 follow the pattern, giving
// dashes at 0..2, 6..8 and 12..13. x 14 is the excluded end point, hence the final '.'. Any third
// colour shows up as '?'.
TEST(Canvas, DottedPenPaintsThreeOnThreeOffAndLeavesTheGapsAlone) {
  Surface s;
  s.canvas.pen = {clBlue, PenStyle::Dot};
  s.canvas.MoveTo(0, 2);
  s.canvas.LineTo(14, 2);
  const std::string expected = "xxx...xxx...xx.";
  std::string got;
  for (int x = 0; x < 15; ++x) got += s.canvas.Pixel(x, 2) == clBlue ? 'x' : (s.canvas.Pixel(x, 2) == kBack ? '.' : '?');
  EXPECT_EQ(got, expected);
  // The pattern runs on across LineTo calls: 14 pixels drawn, so the next
  // segment finishes the dash begun at 12 (pixel 14), then 15..17 are off.
  s.canvas.LineTo(20, 2);
  EXPECT_EQ(s.canvas.Pixel(14, 2), clBlue);
  EXPECT_EQ(s.canvas.Pixel(15, 2), kBack);
  EXPECT_EQ(s.canvas.Pixel(17, 2), kBack);
  EXPECT_EQ(s.canvas.Pixel(18, 2), clBlue);
}

TEST(Canvas, RectanglesLeaveOutTheRightColumnAndBottomRow) {
  Surface s;
  s.canvas.brush.Color = clRed;
  // The right and bottom edges are exclusive: x 2..5 and y 3..4 are filled.
  s.canvas.FillRect({2, 3, 6, 5});
  EXPECT_EQ(s.Painted().size(), 8u);  // 4 x 2
  EXPECT_EQ(s.canvas.Pixel(5, 4), clRed);
  EXPECT_EQ(s.canvas.Pixel(6, 4), kBack);
  EXPECT_EQ(s.canvas.Pixel(5, 5), kBack);

  Surface r;
  r.canvas.pen.Color = clWhite;
  r.canvas.brush.Style = platform::BrushStyle::Clear;
  r.canvas.Rectangle(10, 10, 15, 14);  // outline on x 10..14, y 10..13
  EXPECT_EQ(r.canvas.Pixel(10, 10), clWhite);
  EXPECT_EQ(r.canvas.Pixel(14, 13), clWhite);
  EXPECT_EQ(r.canvas.Pixel(14, 10), clWhite);
  EXPECT_EQ(r.canvas.Pixel(10, 13), clWhite);
  EXPECT_EQ(r.canvas.Pixel(12, 12), kBack);  // hollow
  EXPECT_EQ(r.canvas.Pixel(15, 10), kBack);
  // Outline of a 5x4 box: two rows of 5 plus two columns of the 2 inner rows gives 10 + 4 = 14.
  EXPECT_EQ(r.Painted().size(), 14u);  // perimeter of 5 x 4

  Surface f;
  f.canvas.pen.Color = clWhite;
  f.canvas.brush.Color = clRed;
  // With both pen and brush, the pen draws the outline on x and y 0..3 and the brush fills the
  // inside. The exclusive corner (4,4) stays untouched.
  f.canvas.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(f.canvas.Pixel(1, 1), clRed);
  EXPECT_EQ(f.canvas.Pixel(3, 3), clWhite);
  EXPECT_EQ(f.canvas.Pixel(4, 4), kBack);
}

// The origin is device (10,20) and y points up. Logical (x, y) lands on device (10 + x, 20 - y),
// so ToDevice(-7,6) = (3,14). The exclusive edges are taken in device pixels after mapping.
TEST(Canvas, YUpMappingPutsLogicalZeroOnTheOriginAndExcludesInDevicePixels) {
  Surface s(40, 30);
  s.canvas.SetMapping({10, 20}, true);
  // The axis: logical y 0 is device row 20.
  s.canvas.pen.Color = clWhite;
  s.canvas.MoveTo(0, 0);
  s.canvas.LineTo(5, 0);
  EXPECT_EQ(s.canvas.Pixel(10, 20), clWhite);
  EXPECT_EQ(s.canvas.Pixel(14, 20), clWhite);
  EXPECT_EQ(s.canvas.Pixel(15, 20), kBack);
  // Upward line: from the origin up 3 pixels covers rows 20, 19, 18.
  s.canvas.MoveTo(0, 0);
  s.canvas.LineTo(0, 3);
  EXPECT_EQ(s.canvas.Pixel(10, 18), clWhite);
  EXPECT_EQ(s.canvas.Pixel(10, 17), kBack);
  // A bar from y 0 up to 4: device rows 16..19, the axis row stays.
  s.canvas.brush.Color = clRed;
  // Logical x 20..23 maps to device columns 30..33, and column 33 is excluded. Logical y 4..0 maps
  // to device rows 16..20: top row 16 is drawn and row 20, the excluded bottom, is not.
  s.canvas.FillRect({20, 4, 23, 0});
  EXPECT_EQ(s.canvas.Pixel(30, 16), clRed);
  EXPECT_EQ(s.canvas.Pixel(30, 19), clRed);
  EXPECT_EQ(s.canvas.Pixel(30, 20), kBack);
  EXPECT_EQ(s.canvas.Pixel(30, 15), kBack);
  EXPECT_EQ(s.canvas.Pixel(33, 16), kBack);
  EXPECT_EQ(s.canvas.ToDevice(-7, 6), QPoint(3, 14));
  s.canvas.ResetMapping();
  // After ResetMapping, logical and device coordinates are the same again.
  EXPECT_EQ(s.canvas.ToDevice(-7, 6), QPoint(-7, 6));
}

// Unlike LineTo, Polygon closes the shape, so the outline covers every vertex and edge, including
// the closing one back to (0,0).
TEST(Canvas, PolygonFillsTheInsideAndOutlinesEveryVertex) {
  Surface s(10, 8);
  s.canvas.pen.Color = clActiveBorder;
  s.canvas.brush.Color = clBlack;
  const QPoint border[] = {{0, 0}, {9, 0}, {9, 7}, {0, 7}};
  s.canvas.Polygon(border);
  // clActiveBorder is a system colour, while Pixel returns the resolved RGB value. The expectation
  // therefore goes through ColorToRGB.
  const TColor edge = platform::ColorToRGB(clActiveBorder);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(s.canvas.Pixel(x, 0), edge);
    EXPECT_EQ(s.canvas.Pixel(x, 7), edge);
  }
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(s.canvas.Pixel(0, y), edge);
    EXPECT_EQ(s.canvas.Pixel(9, y), edge);
  }
  EXPECT_EQ(s.canvas.Pixel(5, 4), clBlack);

  // Without a pen only the inside: the row on the base edge stays empty.
  Surface t(20, 20);
  t.canvas.pen.Style = PenStyle::Clear;
  t.canvas.brush.Color = clRed;
  // A triangle with its base on row 15 and its apex at (7,5). Without a pen, the base row and the
  // apex row stay empty.
  const QPoint tri[] = {{2, 15}, {12, 15}, {7, 5}};
  t.canvas.Polygon(tri);
  EXPECT_EQ(t.canvas.Pixel(7, 14), clRed);
  EXPECT_EQ(t.canvas.Pixel(7, 15), kBack);
  EXPECT_EQ(t.canvas.Pixel(7, 6), clRed);
  EXPECT_EQ(t.canvas.Pixel(7, 4), kBack);
  EXPECT_EQ(t.canvas.Pixel(1, 14), kBack);
}

// Bounding box of the painted pixels.
QRect PaintedBox(const Surface& s) {
  // A default QRect is null, and uniting a null rect with another yields the other, so the first
  // pixel starts the box. If nothing is painted, the box stays empty.
  QRect box;
  for (QPoint p : s.Painted()) box |= QRect(p, QSize(1, 1));
  return box;
}

// The anchor (60,30) is the cell's top-left for left/top alignment. Right alignment moves the cell
// left by its full width, center by half its width, and bottom alignment moves it up by its
// height. The glyphs may be smaller than the cell, so the test only requires them to lie inside
// it.
TEST(Canvas, TextIsPlacedByItsCellForEachAlignment) {
  struct Case {
    unsigned align;
    const char* name;
  };
  const QString text = QStringLiteral("100%");
  for (const Case& c : {Case{platform::TA_LEFT | platform::TA_TOP, "left top"},
                        Case{platform::TA_RIGHT | platform::TA_TOP, "right top"},
                        Case{platform::TA_CENTER | platform::TA_TOP, "center top"},
                        Case{platform::TA_LEFT | platform::TA_BOTTOM, "left bottom"}}) {
    Surface s(120, 60);
    s.canvas.font.Color = clWhite;
    s.canvas.brush.Style = platform::BrushStyle::Clear;
    s.canvas.textAlign = c.align;
    const QSize cell = s.canvas.TextExtent(text);
    ASSERT_GT(cell.width(), 0);
    ASSERT_GT(cell.height(), 0);
    s.canvas.TextOut(60, 30, text);
    const QRect box = PaintedBox(s);
    ASSERT_FALSE(box.isEmpty()) << c.name;
    QRect expectedCell(60, 30, cell.width(), cell.height());
    // TA_CENTER serves as the horizontal mask. A masked value equal to TA_CENTER means centred,
    // equal to TA_RIGHT means right-aligned, and anything else stays left.
    if ((c.align & platform::TA_CENTER) == platform::TA_CENTER) expectedCell.moveLeft(60 - cell.width() / 2);
    else if ((c.align & platform::TA_CENTER) == platform::TA_RIGHT) expectedCell.moveLeft(60 - cell.width());
    if (c.align & platform::TA_BOTTOM) expectedCell.moveTop(30 - cell.height());
    EXPECT_TRUE(expectedCell.contains(box)) << c.name;
    // Transparent background: only glyph pixels, all in the text colour.
    for (QPoint p : s.Painted()) ASSERT_EQ(s.canvas.Pixel(p.x(), p.y()), clWhite) << c.name;
  }
}

// Logical (-7,6) maps to device (53,44). Right alignment keeps the glyphs left of column 53. The
// cell hangs downward from row 44 rather than being flipped upward by the y-up mapping.
TEST(Canvas, TextFollowsTheMappingButStaysUpright) {
  Surface s(120, 80);
  s.canvas.font.Color = clWhite;
  s.canvas.brush.Style = platform::BrushStyle::Clear;
  s.canvas.SetMapping({60, 50}, true);
  s.canvas.textAlign = platform::TA_RIGHT | platform::TA_TOP;
  s.canvas.TextOut(-7, 6, QStringLiteral("0%"));
  const QRect box = PaintedBox(s);
  EXPECT_LE(box.right(), 60 - 7 - 1);
  EXPECT_GE(box.top(), 50 - 6);  // the cell hangs down from its top
}

TEST(Canvas, TextBackgroundFollowsTheBrush) {
  const QString text = QStringLiteral("ab");
  // A solid brush fills the whole cell, and the glyphs stand on it.
  Surface solid(80, 40);
  solid.canvas.font.Color = clWhite;
  solid.canvas.brush = platform::Brush{clBlue, platform::BrushStyle::Solid};
  solid.canvas.TextOut(5, 5, text);
  const QSize cell = solid.canvas.TextExtent(text);
  const QRect cellRect(5, 5, cell.width(), cell.height());
  // Counts the white glyph pixels inside the cell. The hollow case below must paint exactly that
  // many.
  int glyph = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const TColor c = solid.canvas.Pixel(x, y);
      if (!cellRect.contains(x, y)) {
        ASSERT_EQ(c, kBack) << x << "," << y;
      } else {
        ASSERT_TRUE(c == clBlue || c == clWhite) << x << "," << y;
        glyph += c == clWhite;
      }
    }
  }
  EXPECT_GT(glyph, 0);

  // A Clear brush leaves everything but the glyphs alone.
  Surface hollow(80, 40);
  hollow.canvas.font.Color = clWhite;
  hollow.canvas.brush = platform::Brush{clBlue, platform::BrushStyle::Clear};
  hollow.canvas.TextOut(5, 5, text);
  EXPECT_EQ(static_cast<int>(hollow.Painted().size()), glyph);

  // An empty text has a cell without width: nothing.
  solid.canvas.TextOut(50, 5, QString());
  EXPECT_EQ(solid.canvas.Pixel(50, 5), kBack);
}

// The line spans about two billion pixels, but only the 20 on the surface may change, and all of
// them must.
TEST(Canvas, FarAwayCoordinatesAreClippedQuickly) {
  Surface s(20, 10);
  s.canvas.pen.Color = clYellow;
  s.canvas.MoveTo(-1000000000, 4);
  s.canvas.LineTo(1000000000, 4);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(s.canvas.Pixel(x, 4), clYellow);
  EXPECT_EQ(s.Painted().size(), 20u);

  // A steep line far outside reaches nothing; a clipped diagonal still lands
  // on the pixels the unclipped one would.
  Surface a(20, 20), b(20, 20);
  a.canvas.pen.Color = b.canvas.pen.Color = clRed;
  a.canvas.MoveTo(-30, -10);
  a.canvas.LineTo(50, 30);
  // A reference surface large enough to hold the same line unclipped, shifted by (30,10). Copying
  // its window {30,10,50,30} into b must reproduce a exactly.
  QImage big(100, 60, QImage::Format_RGB32);
  big.fill(platform::ToQRgb(kBack));
  Canvas bc(&big);
  bc.pen.Color = clRed;
  bc.MoveTo(0, 0);  // the same line shifted by (30, 10)
  bc.LineTo(80, 40);
  b.canvas.CopyRect(0, 0, big, {30, 10, 50, 30});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(a.canvas.Pixel(x, y), b.canvas.Pixel(x, y)) << x << "," << y;
  EXPECT_FALSE(a.Painted().empty());

  // The calls from here on have no expectations and only must not fail. They are a fill of nearly
  // the whole int range, a canvas with no image, and drawing on a null QImage.
  s.canvas.FillRect({-2000000000, -2000000000, 2000000000, 2000000000});
  Canvas unbound;
  unbound.LineTo(5, 5);
  unbound.TextOut(0, 0, QStringLiteral("x"));
  QImage empty;
  Canvas onEmpty(&empty);
  onEmpty.FillRect({0, 0, 10, 10});
  const QPoint tri[] = {{0, 0}, {10, 0}, {5, 5}};
  onEmpty.Polygon(tri);
}

TEST(Canvas, BlockCopiesClipToBothSurfacesAndMayOverlap) {
  Surface s(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) s.canvas.SetPixel(x, y, static_cast<TColor>(y * 10 + x));
  const QImage original = s.image.copy();
  // Shift the picture down-right by one onto itself.
  s.canvas.CopyRect(1, 1, s.image, {0, 0, 10, 10});
  for (int y = 1; y < 10; ++y)
    for (int x = 1; x < 10; ++x)
      ASSERT_EQ(s.canvas.Pixel(x, y), static_cast<TColor>((y - 1) * 10 + (x - 1))) << x << "," << y;
  EXPECT_EQ(s.canvas.Pixel(0, 5), 50u);  // untouched column

  Surface t(4, 4);
  // A destination at (-2,-2) clips the source as well: t(0,0) receives original(2,2), which is 22,
  // and t(3,3) receives original(5,5), which is 55.
  t.canvas.CopyRect(-2, -2, original, {0, 0, 10, 10});
  EXPECT_EQ(t.canvas.Pixel(0, 0), 22u);
  EXPECT_EQ(t.canvas.Pixel(3, 3), 55u);
}

TEST(Colors, SystemColoursResolveToFixedValuesAndOthersConvertBothWays) {
  // TColor keeps red in the low byte, as 0x00BBGGRR. So clRed is 0xFF and QColor(1,2,3) becomes
  // 0x00030201.
  EXPECT_EQ(platform::ColorToRGB(clRed), 0x000000FFu);
  EXPECT_EQ(platform::ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(platform::ToQColor(clBlue), QColor(0, 0, 255));
  EXPECT_EQ(platform::ToQColor(clGray), QColor(128, 128, 128));
  EXPECT_EQ(platform::FromQColor(QColor(1, 2, 3)), 0x00030201u);
  EXPECT_EQ(platform::ColorToRGB(clWindow), clWhite);
  // A system colour resolves to a plain RGB value with the high byte cleared, distinct from black.
  EXPECT_EQ(platform::ColorToRGB(clActiveBorder) & 0xFF000000u, 0u);
  EXPECT_NE(platform::ColorToRGB(clActiveBorder), platform::ColorToRGB(clBlack));
}

}  // namespace
