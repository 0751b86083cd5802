// The line chart's interactive layer: the cursor line with its saved pixel
// column, the readout above the plot, drag zoom and unzoom, the cursor keys
// and the focus rules. A cursor move never repaints the chart: it touches
// one pixel column and the readout band of the screen surface.

#include <algorithm>
#include <exception>

#include "charts/uWaveform.h"
#include "charts/waveform_cursor.h"
#include "charts/waveform_readout.h"
#include "platform/dialogs.h"

namespace {

// A drag up and to the left by at least this much in both directions unzooms.
constexpr int kUnzoomDistance = 20;

}  // namespace

int TWaveform::IndicatorColumn() const {
  const TPointArray& points = FMainSeries->FPoints;
  if (FIndicatorIndex < 0 || FIndicatorIndex >= points.size()) return -1;
  return PlotLeft() + points.X(FIndicatorIndex);
}

void TWaveform::DrawIndicator(int X, int /*Y*/, bool Erase) {
  const int CH = ClientHeight();
  const int top = Margins().Top;
  const int h = CH - top - Margins().Bottom;
  platform::Canvas& screen = Canvas();
  if (FPreIndicatorX != -1) screen.CopyRect(FPreIndicatorX, top, FIndicatorXBitmap, {0, 0, 1, h});
  FIndicatorXBitmap = CH > 0 ? QImage(1, CH, QImage::Format_RGB32) : QImage();
  if (!FIndicatorXBitmap.isNull()) {
    FIndicatorXBitmap.fill(0);
    platform::Canvas saved(&FIndicatorXBitmap);
    saved.CopyRect(0, 0, Surface(), {X, top, X + 1, top + h});
  }
  FPreIndicatorX = X;
  if (Erase) return;
  screen.pen = platform::Pen{FIndicatorColor, platform::PenStyle::Solid};
  screen.MoveTo(X, top);
  screen.LineTo(X, CH - Margins().Bottom);
}

void TWaveform::DrawIndicatorValue(bool Erase) {
  QString ValueStr;
  bool Handled = false;
  if (FOnIndicatorValueShow) FOnIndicatorValueShow(this, FIndicatorIndex, ValueStr, Handled);
  if (!Handled) {
    const charts::ReadoutFormats formats{FAxisXIsDatetime, FAxisXFormat, FAxisXDateFormat,
                                         FAxisXTimeFormat};
    ValueStr =
        charts::DefaultIndicatorText(FSeries, *FMainSeries, FIndicatorIndex, formats, ValueStr);
  }

  platform::Canvas& screen = Canvas();
  screen.font = Font();
  screen.font.Color = clLime;
  const QSize extent = screen.TextExtent(ValueStr);
  const int CW = ClientWidth();
  const int left = PlotLeft();
  const int right = CW - Margins().Right;
  // The band is always blanked in the chart's colour, also after a drag
  // that ended by putting its snapshot back.
  screen.brush = platform::Brush{Color(), platform::BrushStyle::Solid};
  screen.FillRect(platform::Rect{left, 2, right, extent.height() + 3});
  if (Erase) return;
  screen.textAlign = platform::TA_LEFT | platform::TA_TOP;
  // Centred on a stretch as wide as the plot that begins at 0, not at the
  // plot's left edge. The solid brush gives the text a cell of the chart's
  // colour: where the text is wider than the band, it still covers the
  // previous readout.
  screen.TextOut((right - left - extent.width()) / 2, 3, ValueStr);
}

void TWaveform::ShowIndicatorValue(bool Erase) {
  try {
    DrawIndicatorValue(Erase);
  } catch (const std::exception& e) {
    platform::PostApplicationError(QString::fromUtf8(e.what()));
  }
}

void TWaveform::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  if (MainSeriesEmpty()) return;
  bool changed = false;
  if (FIndicatorShow) {
    const int idx = FMainSeries->GetPointsIndexFromX(X);
    if (idx != FIndicatorIndex && idx != -1) {
      FIndicatorIndex = idx;
      changed = true;
    }
    if (!hasFocus()) TakeFocus();
  }
  if (FAllowZoom && FZooming) {
    platform::Canvas& screen = Canvas();
    screen.Draw(0, 0, FZoomSelectRect);
    screen.pen = platform::Pen{clActiveBorder, platform::PenStyle::Dot};
    screen.brush.Style = platform::BrushStyle::Clear;
    screen.Rectangle(FZoomSelectStartPt.x(), FZoomSelectStartPt.y(), X, Y);
    if (FIndicatorShow && changed) ShowIndicatorValue(false);
  } else if (FIndicatorShow && changed) {
    const int column = IndicatorColumn();
    if (column != -1) {
      DrawIndicator(column, 0, false);
      ShowIndicatorValue(false);
    }
  }
  platform::CustomControl::MouseMove(Shift, X, Y);
}

void TWaveform::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (MainSeriesEmpty()) return;
  if (FAllowZoom && !FZooming) {
    FZooming = true;
    FZoomSelectStartPt = QPoint(X, Y);
    X = std::max(X, PlotLeft());
    Y = std::max(Y, Margins().Top);
    if (FIndicatorShow) {
      const int column = IndicatorColumn();
      if (column != -1) {
        DrawIndicator(column, 0, true);
        ShowIndicatorValue(true);
      }
    }
    FZoomSelectRect = Surface().copy();
    FZoomStartPt = QPoint(X, Y);
  }
  platform::CustomControl::MouseDown(Button, Shift, X, Y);
}

void TWaveform::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (MainSeriesEmpty()) return;
  if (FAllowZoom && FZooming) {
    X = std::min(X, ClientWidth() - Margins().Right);
    Y = std::min(Y, ClientHeight() - Margins().Bottom);
    FZoomEndPt = QPoint(X, Y);
    FZooming = false;
    if (FZoomEndPt.x() > FZoomStartPt.x() && FZoomEndPt.y() > FZoomStartPt.y()) {
      const auto span =
          charts::ZoomSpan(FMainSeries->FPoints, PlotLeft(), FZoomStartPt.x(), FZoomEndPt.x());
      if (span && span->second - span->first > 0) {
        for (TWaveformSeries* series : FSeries)
          if (!series->FYValues.isEmpty()) series->ZoomTo(span->first, span->second);
        FIndicatorIndex = -1;
        Repaint();
      } else {
        Canvas().Draw(0, 0, FZoomSelectRect);
      }
    } else if (FZoomStartPt.x() - FZoomEndPt.x() >= kUnzoomDistance &&
               FZoomStartPt.y() - FZoomEndPt.y() >= kUnzoomDistance) {
      for (TWaveformSeries* series : FSeries) series->Unzoom();
      FIndicatorIndex = -1;
      Repaint();
    } else {
      Repaint();
    }
    FZoomSelectRect = QImage();
  }
  platform::CustomControl::MouseUp(Button, Shift, X, Y);
}

void TWaveform::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  platform::CustomControl::KeyDown(Key, Shift);
  if (!FIndicatorShow) return;
  charts::CursorKey key;
  switch (Key) {
    case Qt::Key_PageUp:
      key = charts::CursorKey::PageUp;
      break;
    case Qt::Key_PageDown:
      key = charts::CursorKey::PageDown;
      break;
    case Qt::Key_End:
      key = charts::CursorKey::End;
      break;
    case Qt::Key_Home:
      key = charts::CursorKey::Home;
      break;
    case Qt::Key_Left:
      key = charts::CursorKey::Left;
      break;
    case Qt::Key_Right:
      key = charts::CursorKey::Right;
      break;
    default:
      return;
  }
  FIndicatorIndex =
      charts::CursorKeyIndex(key, FIndicatorIndex, static_cast<int>(FMainSeries->FPoints.size()));
  const int column = IndicatorColumn();
  if (column == -1) return;
  DrawIndicator(column, 0, false);
  ShowIndicatorValue(false);
}

void TWaveform::Click() {
  platform::CustomControl::Click();
  TakeFocus();
}
