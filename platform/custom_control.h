#pragma once
// A custom-drawn window control that keeps its own screen surface.
//
// The surface is a QImage of ClientWidth x ClientHeight logical pixels
// (device pixel ratio 1). `Paint` draws the picture into it; drawing done
// "straight onto the screen" outside `Paint` (through `Canvas()`) lands in
// the same surface; paintEvent only copies the surface to the window. What
// the control shows is therefore `Surface()`, which picture saving and tests
// read.
//
// Painting:
//  - Invalidate() asks for a paint; it runs from the event loop (queued,
//    coalesced) and only while the control is visible: the surface is
//    erased with `Color()` (as the window system erases the background),
//    the canvas' device state is reset (mapping and text alignment; pen,
//    brush and font stay), then Paint() runs.
//  - Repaint() paints at once; Update() runs a pending paint now.
//  - An exception thrown by Paint ends that paint; its text goes to
//    platform::PostApplicationError, never out of a paint event.
//  - Showing and resizing the control ask for a paint; a resize first
//    resizes the surface and calls Resize().
//
// Input, as the charts expect it from their platform:
//  - MouseDown / MouseUp for every button (a double click is a press), in
//    client pixels; the mouse stays captured between press and release.
//  - MouseMove for every move, with or without a button (mouse tracking on).
//  - Click(): a left release inside the control after a left press inside
//    it; it runs before MouseUp of that release.
//  - The popup menu (CreateSavePopupMenu: one item "&Save", objectName
//    "miSave") opens on the right-button RELEASE after MouseUp, or on the
//    menu key; never on the press.
//  - KeyDown for every key press while focused; the cursor keys (arrows,
//    Page Up/Down, Home, End) are accepted so they never reach a parent.
//  - FocusLost(reason) when the keyboard focus leaves; a loss caused by a
//    popup menu opening (Qt::PopupFocusReason) is reported too, so that a
//    control can tell it apart (see IsPopupFocusLoss).
//  - TakeFocus(): gives the control the keyboard focus (click, hover).
//
// Margins() are the control's insets (3 each unless set); Font() is the
// control's text font (character height 11 pixels, the form's font).

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/canvas.h"
#include "platform/colors.h"

class QMenu;
class QAction;

// A parameterless event callback with its sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

namespace platform {

struct ControlMargins {
  int Left = 3;
  int Top = 3;
  int Right = 3;
  int Bottom = 3;
};

class CustomControl : public QWidget {
  Q_OBJECT

 public:
  explicit CustomControl(QWidget* parent = nullptr);
  ~CustomControl() override;

  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }

  // The screen surface as it stands, and a canvas bound to it. Drawing
  // through Canvas() outside Paint is shown at the next window update.
  const QImage& Surface() const { return surface_; }
  platform::Canvas& Canvas();

  ControlMargins& Margins() { return margins_; }
  const ControlMargins& Margins() const { return margins_; }

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  platform::Font& Font() { return font_; }
  const platform::Font& Font() const { return font_; }

  QMenu* PopupMenu() const { return popupMenu_; }

  // The component's free integer, for owners that tell controls apart.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Gives the control the keyboard focus (also used for focus on hover).
  void TakeFocus();

  void Invalidate();
  void Repaint();
  void Update();
  bool PaintPending() const { return paintPending_; }

 protected:
  virtual void Paint() {}
  virtual void Resize() {}
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  virtual void Click() {}
  virtual void KeyDown(int key, Qt::KeyboardModifiers shift);
  virtual void FocusLost(Qt::FocusReason reason);

  static bool IsPopupFocusLoss(Qt::FocusReason reason) { return reason == Qt::PopupFocusReason; }
  // Makes the popup menu with the one item "&Save" ("miSave"), owned by the
  // control, and returns that item for the caller to connect.
  QAction* CreateSavePopupMenu();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void EnsureSurfaceSize();
  void RunPaint();
  void ShowPopup(QPoint globalPos);

  QImage surface_;
  platform::Canvas canvas_;
  ControlMargins margins_;
  TColor color_ = clBtnFace;
  platform::Font font_;
  QMenu* popupMenu_ = nullptr;
  bool paintPending_ = false;
  bool leftPressed_ = false;
  int tag_ = 0;
};

}  // namespace platform
