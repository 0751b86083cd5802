/*
 * Turns Qt's paint, resize and input events into this control's own hooks. Resizes and shows go
 * through EnsureSurfaceSize and then Invalidate. Invalidate queues at most one Update while a
 * paint is pending. RunPaint erases the surface, resets the canvas, calls the virtual Paint and
 * then asks Qt for a window update, so that paintEvent only copies the image. Mouse, key and focus
 * events reach the virtual hooks, with Click worked out from a left press and release.
 */
#include "platform/custom_control.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

#include "platform/dialogs.h"

namespace platform {

// canvas_ keeps the address of surface_, which is declared before it. Later resizes assign into
// that same QImage object, so the canvas stays bound.
CustomControl::CustomControl(QWidget* parent) : QWidget(parent), canvas_(&surface_) {
  // paintEvent covers every pixel itself, with the image or with the colour fill, so Qt need not
  // erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

CustomControl::~CustomControl() = default;

// Sizing first makes drawing outside Paint land in an image of the current size, and update() gets
// that drawing onto the window without a Paint run.
platform::Canvas& CustomControl::Canvas() {
  EnsureSurfaceSize();
  update();
  return canvas_;
}

void CustomControl::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
}

void CustomControl::Invalidate() {
  // While a paint is pending, further calls queue nothing, so three Invalidate calls in one
  // handler give a single Paint. The flag is cleared by Update or RunPaint.
  if (paintPending_) return;
  paintPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Update(); }, Qt::QueuedConnection);
}

void CustomControl::Repaint() {
  // Setting the flag keeps Update from returning early, so Repaint paints even when nothing was
  // invalidated.
  paintPending_ = true;
  Update();
}

void CustomControl::Update() {
  if (!paintPending_) return;
  // A hidden control does not paint; showing it asks again.
  if (!isVisible()) {
    paintPending_ = false;
    return;
  }
  RunPaint();
}

void CustomControl::RunPaint() {
  paintPending_ = false;
  EnsureSurfaceSize();
  canvas_.ResetDeviceState();
  // The surface is null when width or height is zero; Paint still runs then.
  if (!surface_.isNull()) surface_.fill(ToQRgb(color_));
  // Errors are reported and swallowed, and update() below still shows whatever Paint drew before
  // it threw.
  try {
    Paint();
  } catch (const std::exception& e) {
    PostApplicationError(QString::fromUtf8(e.what()));
  } catch (...) {
    PostApplicationError(QStringLiteral("Unknown error."));
  }
  update();
}

void CustomControl::EnsureSurfaceSize() {
  const QSize wanted(std::max(0, width()), std::max(0, height()));
  if (surface_.size() == wanted) return;
  QImage resized;
  // An empty size leaves `resized` null, so a collapsed control holds no image.
  if (!wanted.isEmpty()) {
    resized = QImage(wanted, QImage::Format_RGB32);
    resized.fill(ToQRgb(color_));
    if (!surface_.isNull()) {
      // What was on the screen stays where it was until the next paint.
      platform::Canvas copier(&resized);
      copier.Draw(0, 0, surface_);
    }
  }
  // Resize() runs only after the surface has its new size.
  surface_ = resized;
  Resize();
}

void CustomControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Where the image does not match the window, the control colour fills the background, since Qt
  // does not erase it here.
  if (surface_.size() != size()) painter.fillRect(rect(), ToQColor(color_));
  if (!surface_.isNull()) painter.drawImage(0, 0, surface_);
}

void CustomControl::resizeEvent(QResizeEvent*) {
  EnsureSurfaceSize();
  Invalidate();
}

void CustomControl::showEvent(QShowEvent*) {
  EnsureSurfaceSize();
  Invalidate();
}

void CustomControl::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void CustomControl::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void CustomControl::MouseMove(Qt::KeyboardModifiers, int, int) {}
void CustomControl::KeyDown(int, Qt::KeyboardModifiers) {}
void CustomControl::FocusLost(Qt::FocusReason) {}

void CustomControl::TakeFocus() { setFocus(Qt::OtherFocusReason); }

QAction* CustomControl::CreateSavePopupMenu() {
  // An earlier menu is deleted, together with the item it returned, so repeated calls leave one
  // menu.
  delete popupMenu_;
  popupMenu_ = new QMenu(this);
  popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
  QAction* item = popupMenu_->addAction(QStringLiteral("&Save"));
  item->setObjectName(QStringLiteral("miSave"));
  return item;
}

void CustomControl::ShowPopup(QPoint globalPos) {
  // Without a created menu, a right release shows nothing.
  if (popupMenu_ != nullptr) popupMenu_->popup(globalPos);
}

void CustomControl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A double click arrives here too, so it also counts as a press for Click.
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  MouseDown(event->button(), event->modifiers(), p.x(), p.y());
  event->accept();
}

void CustomControl::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CustomControl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const Qt::MouseButton button = event->button();
  // Press at (5,5) and release at (-2,5) after dragging out: no Click, but MouseUp still gets
  // (-2,5).
  const bool click = button == Qt::LeftButton && leftPressed_ && rect().contains(p);
  if (button == Qt::LeftButton) leftPressed_ = false;
  if (click) Click();
  MouseUp(button, event->modifiers(), p.x(), p.y());
  // Qt on X11 offers the context menu on the press; the charts' drag logic
  // needs the release first, as on the platform they were made for.
  if (button == Qt::RightButton) ShowPopup(event->globalPosition().toPoint());
  event->accept();
}

void CustomControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  MouseMove(event->modifiers(), p.x(), p.y());
  event->accept();
}

void CustomControl::keyPressEvent(QKeyEvent* event) {
  KeyDown(event->key(), event->modifiers());
  // KeyDown sees every key; keys ignored below go on to the parent widget.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      event->accept();
      break;
    default:
      event->ignore();
      break;
  }
}

void CustomControl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  FocusLost(event->reason());
}

void CustomControl::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's request is served by the right-button release.
  if (event->reason() == QContextMenuEvent::Keyboard) ShowPopup(mapToGlobal(event->pos()));
  // Accepted even for a mouse request, so the event does not reach the parent.
  event->accept();
}

}  // namespace platform
