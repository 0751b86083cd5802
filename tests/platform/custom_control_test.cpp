/*
 * Drives platform::CustomControl through the Qt event loop. Probe overrides each hook to log it,
 * and KeyParent records the key presses that reach the parent. The tests cover deferred and merged
 * painting into an offscreen Surface, resizing down to zero and errors from Paint reported after
 * the paint. They also cover mouse order with the popup menu, key routing and the reasons for
 * focus loss.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/custom_control.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class Probe : public platform::CustomControl {
 public:
  explicit Probe(QWidget* parent = nullptr) : CustomControl(parent) {
    // The returned action is the single "miSave" entry of the popup menu, as the mouse test
    // checks.
    saveItem = CreateSavePopupMenu();
  }
  QStringList log;
  int paints = 0;
  bool throwInPaint = false;
  QAction* saveItem = nullptr;
  std::vector<Qt::FocusReason> focusLosses;

  using CustomControl::TakeFocus;

 protected:
  void Paint() override {
    ++paints;
    platform::Canvas& c = Canvas();
    c.brush.Color = clRed;
    c.FillRect({1, 1, 4, 4});
    // The square is drawn before the throw, so the paint has already changed the surface when the
    // error leaves Paint.
    if (throwInPaint) throw std::runtime_error("bad pattern");
  }
  void Resize() override { log << QStringLiteral("resize %1x%2").arg(ClientWidth()).arg(ClientHeight()); }
  void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) override {
    log << QStringLiteral("down %1 %2,%3").arg(int(b)).arg(x).arg(y);
  }
  void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) override {
    // Records whether the menu is open when MouseUp runs. This proves MouseUp comes before the
    // menu opens.
    log << QStringLiteral("up %1 %2,%3 menu %4").arg(int(b)).arg(x).arg(y).arg(PopupMenu()->isVisible());
  }
  void MouseMove(Qt::KeyboardModifiers, int x, int y) override {
    log << QStringLiteral("move %1,%2").arg(x).arg(y);
  }
  void Click() override { log << QStringLiteral("click"); }
  void KeyDown(int key, Qt::KeyboardModifiers) override { log << QStringLiteral("key %1").arg(key); }
  void FocusLost(Qt::FocusReason reason) override { focusLosses.push_back(reason); }
};

// A parent that notes which key presses reach it.
class KeyParent : public QWidget {
 public:
  QList<int> keys;
 protected:
  // Records the keys the child did not keep and that were passed on to this parent.
  void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

TEST(CustomControl, PaintRunsFromTheEventLoopIntoASurfaceOfClientSize) {
  Probe probe;
  probe.SetColor(clBlue);
  probe.resize(30, 20);
  probe.show();
  // show() only requests a paint. Paint runs once the event loop processes events.
  EXPECT_EQ(probe.paints, 0);  // asked for, not yet run
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.paints, 1);
  ASSERT_EQ(probe.Surface().size(), QSize(30, 20));
  EXPECT_EQ(probe.Surface().devicePixelRatio(), 1.0);
  // Erased with the control's colour, then painted.
  EXPECT_EQ(probe.Surface().pixel(0, 0), platform::ToQRgb(clBlue));
  EXPECT_EQ(probe.Surface().pixel(2, 2), platform::ToQRgb(clRed));

  // Several requests make one paint.
  probe.Invalidate();
  probe.Invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.paints, 2);
  probe.Repaint();
  EXPECT_EQ(probe.paints, 3);

  // Drawing outside Paint lands in the surface, and the window shows it.
  probe.Canvas().SetPixel(10, 10, clYellow);
  EXPECT_EQ(probe.Surface().pixel(10, 10), platform::ToQRgb(clYellow));
  EXPECT_EQ(probe.paints, 3);
  const QImage shown = probe.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(10, 10), platform::ToQRgb(clYellow));
  EXPECT_EQ(shown.pixel(2, 2), platform::ToQRgb(clRed));
}

TEST(CustomControl, ResizeFollowsTheClientSizeDownToNothing) {
  Probe probe;
  probe.resize(50, 40);
  probe.show();
  QCoreApplication::processEvents();
  // A 0x0 size leaves an empty surface. Resize runs each time and reports the new client size.
  for (QSize size : {QSize(0, 0), QSize(10, 10), QSize(71, 51)}) {
    probe.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.Surface().size(), size.isEmpty() ? QSize(0, 0) : size);
    EXPECT_EQ(probe.log.last(), QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height()));
  }
  probe.Canvas().LineTo(100, 100);  // must not crash on any size
}

TEST(CustomControl, AnExceptionInPaintGoesToTheErrorDisplayAfterThePaint) {
  testsupport::ScriptedDialogs dialogs;
  Probe probe;
  probe.resize(20, 20);
  probe.show();
  probe.throwInPaint = true;
  // Repaint runs Paint at once and it throws, but the message box appears only after the event
  // loop runs.
  probe.Repaint();
  EXPECT_TRUE(dialogs.boxes.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("bad pattern"));
}

TEST(CustomControl, MouseGivesVclOrderAndTheMenuOpensOnTheRightRelease) {
  Probe probe;
  probe.resize(60, 40);
  probe.show();
  QCoreApplication::processEvents();
  ASSERT_NE(probe.saveItem, nullptr);
  EXPECT_EQ(probe.saveItem->objectName(), QStringLiteral("miSave"));
  EXPECT_EQ(probe.saveItem->text(), QStringLiteral("&Save"));
  EXPECT_EQ(probe.PopupMenu()->actions().size(), 1);
  EXPECT_TRUE(probe.hasMouseTracking());

  // Button numbers in the log are Qt's enum values: 1 is left and 2 is right. A right press alone
  // does not open the menu.
  QTest::mousePress(&probe, Qt::RightButton, {}, QPoint(5, 6));
  EXPECT_FALSE(probe.PopupMenu()->isVisible());
  QTest::mouseRelease(&probe, Qt::RightButton, {}, QPoint(7, 8));
  // MouseUp ran before the menu opened; a right release is no click.
  EXPECT_EQ(probe.log.filter(QStringLiteral("up")), QStringList{QStringLiteral("up 2 7,8 menu 0")});
  EXPECT_FALSE(probe.log.contains(QStringLiteral("click")));
  EXPECT_TRUE(probe.PopupMenu()->isVisible());
  probe.PopupMenu()->hide();

  probe.log.clear();
  QTest::mousePress(&probe, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseRelease(&probe, Qt::LeftButton, {}, QPoint(9, 9));
  // A left press and release inside the control log down, then click, then up, with click before
  // MouseUp.
  EXPECT_EQ(probe.log, (QStringList{"down 1 5,6", "click", "up 1 9,9 menu 0"}));

  // Released outside: no click.
  probe.log.clear();
  QTest::mousePress(&probe, Qt::LeftButton, {}, QPoint(5, 6));
  // x 200 lies past the control's width of 60, so this release makes no click.
  QTest::mouseRelease(&probe, Qt::LeftButton, {}, QPoint(200, 9));
  EXPECT_EQ(probe.log, (QStringList{"down 1 5,6", "up 1 200,9 menu 0"}));

  // The menu key opens the menu too.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(3, 3), probe.mapToGlobal(QPoint(3, 3)));
  QCoreApplication::sendEvent(&probe, &menuKey);
  EXPECT_TRUE(probe.PopupMenu()->isVisible());
  probe.PopupMenu()->hide();
}

TEST(CustomControl, CursorKeysAreKeptOthersReachTheParentAndFocusLossSaysWhy) {
  KeyParent parent;
  // The layout is owned by parent, and the probe and edit added to it are deleted with it.
  auto* layout = new QVBoxLayout(&parent);
  auto* probe = new Probe;
  auto* edit = new QLineEdit;
  layout->addWidget(probe);
  layout->addWidget(edit);
  parent.resize(200, 200);
  parent.show();
  parent.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
  // TakeFocus is made public by the using declaration in Probe.
  probe->TakeFocus();
  ASSERT_TRUE(probe->hasFocus());

  // Left and Down stay in the control. A is logged there and also reaches the parent, which ends
  // up seeing only A.
  QTest::keyClick(probe, Qt::Key_Left);
  QTest::keyClick(probe, Qt::Key_Down);
  QTest::keyClick(probe, Qt::Key_A);
  EXPECT_TRUE(probe->log.contains(QStringLiteral("key %1").arg(int(Qt::Key_Left))));
  EXPECT_TRUE(probe->log.contains(QStringLiteral("key %1").arg(int(Qt::Key_A))));
  EXPECT_EQ(parent.keys, QList<int>{Qt::Key_A});

  probe->PopupMenu()->popup(probe->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::processEvents();
  probe->PopupMenu()->hide();
  QCoreApplication::processEvents();
  edit->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  // The popup takes focus with PopupFocusReason. Once focus is back on the probe, tabbing to the
  // edit gives TabFocusReason.
  EXPECT_EQ(probe->focusLosses,
            (std::vector<Qt::FocusReason>{Qt::PopupFocusReason, Qt::TabFocusReason}));
}

}  // namespace
