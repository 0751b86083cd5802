// The SD card panel of the real window, the way a user meets it: the card
// is mounted while the program runs, its tree appears, a screenshot is
// looked at, and the card goes again.
//
// Set KQV_SD_CARD_SCREENSHOT to a file name to keep a picture of the panel.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_removable_disks.h"
#include "tests/support/test_usb_devices.h"

namespace {

// Scans only the direct children of parent, in column 0, comparing display text, and returns the
// first match or an invalid index. An invalid parent makes Qt search the top level, so a failed
// lookup one level up does not stop the search; the callers' ASSERT on the final index catches it.
QModelIndex Child(const QAbstractItemModel& model, const QModelIndex& parent, const QString& text) {
  for (int row = 0; row < model.rowCount(parent); ++row)
    if (model.index(row, 0, parent).data() == text) return model.index(row, 0, parent);
  return {};
}

// The card is built before the window exists but inserted only after the window is shown. That way
// the tree can only fill through the mount notice, not through a scan at start-up.
TEST(SDCardPanel, ACardMountedWhileRunningShowsItsTreeAndScreenshots) {
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::TestRemovableDisks disks;
  testsupport::CardBuilder card;
  const QColor blue(0, 96, 160);
  card.Screenshot("KQV71/BMP/20240105/SCR0001.BMP", {320, 240}, blue);
  card.Screenshot("KQV71/BMP/20240105/SCR0002.BMP", {320, 240}, Qt::darkGreen);
  card.File("KQV71/EVENT/20240105/EVT0001.KEV", QByteArray(4600, 0));
  card.Folder("KQV71/TREND/R0001");

  auto window = std::make_unique<TfrmMain>();
  window->show();
  auto* drives = window->findChild<QComboBox*>("cbbDiskes");
  auto* tree = window->findChild<QTreeView*>("tvSD");
  auto* picture = window->findChild<QLabel*>("imgBMP");
  auto* size = window->findChild<QLineEdit*>("edtSDSize");
  ASSERT_TRUE(drives && tree && picture && size);
  EXPECT_EQ(drives->count(), 0);
  EXPECT_EQ(tree->model()->rowCount(), 0);

  const QString drive = disks.Insert(card.Root());  // the mount notice follows
  // Three top-level rows is what the test expects from the three folders written under KQV71. The
  // 5 s bound covers the delay of the mount notice.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() == 3; }, 5000));
  EXPECT_EQ(drives->currentText(), drive);

  const QAbstractItemModel& model = *tree->model();
  // Row 0 is taken to be the BMP folder. If the order differs, folder is invalid, shot ends up
  // invalid, and the ASSERT below stops the test.
  const QModelIndex folder = Child(model, model.index(0, 0), "20240105");
  const QModelIndex shot = Child(model, folder, "SCR0001.BMP");
  ASSERT_TRUE(shot.isValid());
  tree->selectionModel()->setCurrentIndex(shot, QItemSelectionModel::ClearAndSelect);

  EXPECT_TRUE(picture->isVisible());
  // (160, 120) is the centre of the 320x240 screenshot, so it must carry the blue the builder
  // filled the first image with.
  EXPECT_EQ(picture->pixmap().toImage().pixelColor(160, 120), blue);
  // The size field shows the file's byte count on disk as a plain decimal number.
  EXPECT_EQ(size->text(),
            QString::number(QFileInfo(card.Path("KQV71/BMP/20240105/SCR0001.BMP")).size()));

  // The panel is raised first so that a grab shows its contents even when it shares a tab area
  // with other docks.
  window->dpStore->raise();
  const QString keep = qEnvironmentVariable("KQV_SD_CARD_SCREENSHOT");
  if (!keep.isEmpty()) {
    EXPECT_TRUE(window->dpStore->grab().save(keep));
  }

  // Ejecting must undo everything the insert did: the tree and the drive list empty again. No
  // message box may have appeared anywhere in the flow.
  disks.Eject(card.Root());
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() == 0; }, 5000));
  EXPECT_EQ(drives->count(), 0);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
