// The SD card panel on real widgets: the drive list, the tree it builds,
// what a selection shows and when the popup opens.

#include "sd_records/sd_card_browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "charts/uWaveform.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "sd_records/card_tree_model.h"
#include "sd_records/event_list_model.h"
#include "sd_records/event_view.h"
#include "sd_records/trend_view.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_removable_disks.h"
#include "tests/support/trend_builder.h"

namespace {

using testsupport::CardBuilder;
using testsupport::RenameEntry;

// Runs a TSDCardBrowser inside a shown dock, against temporary cards that TestRemovableDisks
// presents as drives, with dialogs captured by ScriptedDialogs. The fixture counts resets of the
// card tree model to tell when the tree is rebuilt, and finds tree nodes by their display texts
// from the root down. The tests cover the drive list on show and on refresh, and the page, size
// and date a selection shows. They also cover errors for pictures that cannot be shown, names that
// are not UTF-8, and when the export popup opens. FifoRescue guards the one test that could block
// on a FIFO, so that test fails instead of hanging.
QStringList Sorted(QStringList texts) {
  texts.sort();
  return texts;
}

class CardBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    dock.resize(900, 600);
    dock.show();
    // Connected before any test step, so the rebuild at the first show is counted too.
    QObject::connect(browser->FCardTree, &QAbstractItemModel::modelReset, [this] { ++rebuilds; });
  }

  // Presents the card and fills the drive list as the window's show does.
  void ShowWithCard() {
    disks.Insert(card.Root());
    browser->FillDiskListAtShow();
    browser->HideSDDetailTabs();
  }

  QStringList Drives() const {
    QStringList items;
    for (int i = 0; i < browser->cbbDiskes->count(); ++i) items << browser->cbbDiskes->itemText(i);
    return items;
  }

  // The node reached through `texts`, from a root down.
  QModelIndex Node(const QStringList& texts) const {
    QModelIndex node;
    for (const QString& text : texts) {
      const TCardTreeModel& model = *browser->FCardTree;
      QModelIndex next;
      for (int row = 0; row < model.rowCount(node) && !next.isValid(); ++row)
        if (model.index(row, 0, node).data() == text) next = model.index(row, 0, node);
      EXPECT_TRUE(next.isValid()) << text.toStdString();
      node = next;
    }
    return node;
  }

  // Makes that node current and the only one selected.
  void Select(const QStringList& texts) {
    browser->tvSD->selectionModel()->setCurrentIndex(Node(texts),
                                                     QItemSelectionModel::ClearAndSelect);
  }

  // The detail pages on screen.
  QList<int> ShownPages() const {
    QList<int> shown;
    for (int i = 0; i < browser->pcSDDetail->count(); ++i)
      if (browser->pcSDDetail->widget(i)->isVisible()) shown << i;
    return shown;
  }

  testsupport::ScriptedDialogs dialogs;
  testsupport::TestRemovableDisks disks;
  CardBuilder card;
  TValueFormatter formatter;
  QDockWidget dock;
  // Declared after dock, so the browser is deleted before the dock that parents it is destroyed.
  std::unique_ptr<TSDCardBrowser> browser = std::make_unique<TSDCardBrowser>(&dock, formatter);
  int rebuilds = 0;
};

TEST_F(CardBrowser, ShowChoosesTheFirstDriveBuildsItsTreeOnceAndShowsNoPage) {
  CardBuilder other;
  other.Folder("KQV71/TREND/R0001");
  card.Folder("KQV71/BMP/A");
  // other is inserted first, but the list is sorted, so which tree is built depends on which drive
  // name sorts first.
  disks.Insert(other.Root());
  ShowWithCard();

  EXPECT_EQ(Drives(), Sorted(QStringList{card.Drive(), other.Drive()}));
  EXPECT_EQ(browser->cbbDiskes->currentIndex(), 0);
  EXPECT_EQ(rebuilds, 1);
  const bool cardFirst = card.Drive() < other.Drive();
  EXPECT_EQ(browser->FCardTree->index(0, 0).data().toString(), cardFirst ? "BMP" : "TREND");
  EXPECT_FALSE(browser->pcSDDetail->tabBar()->isVisible());
  EXPECT_TRUE(ShownPages().isEmpty());
}

TEST_F(CardBrowser, ShowWithoutDrivesChoosesNothing) {
  browser->FillDiskListAtShow();
  EXPECT_EQ(browser->cbbDiskes->count(), 0);
  EXPECT_EQ(browser->cbbDiskes->currentIndex(), -1);
  // With no drives, nothing is chosen and the tree is never rebuilt.
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(CardBrowser, RefreshKeepsTheChosenDriveAndRebuildsOnlyWhenTheChoiceChanges) {
  CardBuilder second;
  card.Folder("KQV71/BMP/A");
  second.Folder("KQV71/TREND/R0001");
  disks.Insert(second.Root());
  ShowWithCard();
  // The rebuild count becomes 2: one rebuild for the show and one for this change.
  browser->cbbDiskes->setCurrentIndex(1);  // the user picks the other drive
  const QString picked = browser->cbbDiskes->currentText();
  ASSERT_EQ(rebuilds, 2);

  browser->RefreshDiskList();  // a mount elsewhere
  EXPECT_EQ(rebuilds, 2);

  CardBuilder third;
  disks.Insert(third.Root());
  // A new drive lengthens the list without moving the choice or rebuilding the tree.
  browser->RefreshDiskList();
  EXPECT_EQ(Drives().size(), 3);
  EXPECT_EQ(browser->cbbDiskes->currentText(), picked);
  EXPECT_EQ(rebuilds, 2);

  // Ejecting the chosen drive falls back to the first entry, which is a new choice and so rebuilds
  // the tree.
  disks.Eject(picked);
  browser->RefreshDiskList();
  EXPECT_EQ(browser->cbbDiskes->currentIndex(), 0);
  EXPECT_EQ(rebuilds, 3);

  // With every drive gone the choice becomes -1, and that change rebuilds the tree a fourth time,
  // leaving it empty.
  for (const QString& drive : Drives()) disks.Eject(drive);
  browser->RefreshDiskList();
  EXPECT_EQ(browser->cbbDiskes->currentIndex(), -1);
  EXPECT_EQ(rebuilds, 4);
  EXPECT_EQ(browser->FCardTree->rowCount(), 0) << "the tree of a card that went is cleared";
}

TEST_F(CardBrowser, ASelectionShowsItsPageSizeAndDate) {
  card.Screenshot("KQV71/BMP/A/x.Bmp", {1200, 900});  // larger than the page: cut, not scaled
  card.Screenshot("KQV71/BMP/A/B/y.bmp");
  card.File("KQV71/EVENT/E1/e.kev", QByteArray(4600, 0));
  const QDateTime written(QDate(2023, 11, 2), QTime(9, 5, 7));
  // Only folder B gets a fixed time, because only its date text is compared exactly.
  card.SetModified("KQV71/BMP/A/B", written);
  ShowWithCard();

  Select({"BMP", "A", "x.Bmp"});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  EXPECT_EQ(browser->edtSDSize->text(),
            QString::number(QFile(card.Path("KQV71/BMP/A/x.Bmp")).size()));
  EXPECT_FALSE(browser->edtSDDate->text().isEmpty());
  EXPECT_EQ(browser->imgBMP->pixmap().size(), QSize(1200, 900));
  // The label is narrower than the full-size pixmap, so the picture is cut rather than scaled.
  EXPECT_LT(browser->imgBMP->width(), 1200);

  Select({"BMP", "B"});  // no children and no "." in its name: taken for a recording
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_TREND});
  EXPECT_EQ(browser->edtSDSize->text(), "0");
  EXPECT_EQ(browser->edtSDDate->text(),
            platform::DateTimeToStr(platform::EncodeDateTime({2023, 11, 2, 9, 5, 7, 0})));
  // Opening B as a recording fails, and the single box tells so.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Failed to open trend files.") << "it holds no recording";
  dialogs.boxes.clear();

  Select({"EVENT", "E1", "e.kev"});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_EVENT});
  EXPECT_EQ(browser->edtSDSize->text(), "4600");

  // A folder with children shows no page, clears size and date, and expands in the tree.
  Select({"BMP", "A"});  // a folder with children
  EXPECT_TRUE(ShownPages().isEmpty());
  EXPECT_TRUE(browser->edtSDSize->text().isEmpty());
  EXPECT_TRUE(browser->edtSDDate->text().isEmpty());
  EXPECT_TRUE(browser->tvSD->isExpanded(Node({"BMP", "A"})));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CardBrowser, AnEntryThatWentOrARootWithoutChildrenChangesNothing) {
  card.Screenshot("KQV71/BMP/A/x.bmp");
  card.File("KQV71/EVENT/E1/gone.kev");
  card.Folder("KQV71/TREND");
  ShowWithCard();
  Select({"BMP", "A", "x.bmp"});
  ASSERT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  const QString size = browser->edtSDSize->text();

  // The file is removed after the tree was built, so its node is still listed; neither it nor the
  // empty TREND root replaces what the picture page shows.
  QFile::remove(card.Path("KQV71/EVENT/E1/gone.kev"));
  Select({"EVENT", "E1", "gone.kev"});
  Select({"TREND"});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  EXPECT_EQ(browser->edtSDSize->text(), size);
  EXPECT_FALSE(browser->imgBMP->pixmap().isNull());
}

TEST_F(CardBrowser, AScreenshotThatDoesNotLoadIsReportedOnceAndThePageStays) {
  card.File("KQV71/BMP/A/bad.bmp", "not a picture");
  card.Screenshot("KQV71/BMP/A/good.bmp");
  ShowWithCard();
  Select({"BMP", "A", "good.bmp"});
  Select({"BMP", "A", "bad.bmp"});
  QCoreApplication::processEvents();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
  EXPECT_TRUE(dialogs.boxes[0].text.contains("bad.bmp"));
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  EXPECT_TRUE(browser->imgBMP->pixmap().isNull()) << "no picture of another file";
  // 13 is the byte length of "not a picture", so the failed file's size is still shown.
  EXPECT_EQ(browser->edtSDSize->text(), "13");
}

// Ends a wait in a blocking open of the FIFO `fifo` once `patience` has
// passed, by opening it for writing, so a test of such a wait fails rather
// than hangs. A writer's non-blocking open succeeds only while a reader is
// there.
class FifoRescue {
 public:
  // The watching thread starts here, and uses members that must already be built when it does.
  FifoRescue(const QString& fifo, std::chrono::milliseconds patience)
      : fifo_(QFile::encodeName(fifo)), thread_([this, patience] { Watch(patience); }) {}
  ~FifoRescue() { Stop(); }

  // Whether a reader had to be set free.
  bool Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return rescued_;
  }

 private:
  // First waits out the full patience unless stopped. From then on, every 20 ms it tries a
  // non-blocking open for writing, which succeeds only while a reader waits on the FIFO, and each
  // success marks a rescue.
  void Watch(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, patience, [this] { return stopped_; })) return;
    while (!changed_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopped_; })) {
      const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // No reader yet: try again after the next 20 ms wait, or end when stopped.
      if (fd < 0) continue;
      rescued_ = true;
      ::close(fd);
    }
  }

  const QByteArray fifo_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  bool rescued_ = false;  // read once the thread has ended
  // Declared last, so the name, mutex and flags are built before the thread that uses them starts
  // in the constructor.
  std::thread thread_;
};

TEST_F(CardBrowser, AScreenshotThatIsNoFileIsToldSoWithoutWaiting) {
  // A folder whose name looks like a picture.
  card.Folder("KQV71/BMP/x.BMP");
  const QString fifo = card.Path("KQV71/BMP/A/pipe.bmp");
  card.Folder("KQV71/BMP/A");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ShowWithCard();

  // Five seconds is ample for a non-blocking open, yet short enough for a hang to end as a
  // failure.
  FifoRescue rescue(fifo, std::chrono::seconds(5));
  Select({"BMP", "A", "pipe.bmp"});
  // False means selecting the FIFO returned without any writer having to open it.
  EXPECT_FALSE(rescue.Stop()) << "the window waited for a writer";
  Select({"BMP", "x.BMP"});
  QCoreApplication::processEvents();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text.toStdString(),
            ("Cannot open the picture " + fifo + ": it is not a file.").toStdString());
  EXPECT_EQ(dialogs.boxes[1].text.toStdString(),
            ("Cannot open the picture " + card.Path("KQV71/BMP/x.BMP") + ": it is not a file.")
                .toStdString());
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  // The size shown is "0", taken from the folder that was selected last.
  EXPECT_EQ(browser->edtSDSize->text(), "0");
}

// Names as a card written by another system, or mounted with another
// character set, holds them: not UTF-8.
TEST_F(CardBrowser, NamesThatAreNoUtf8OpenAsTheyAreListed) {
  // Trend charts are set up before the trend page can be filled.
  browser->InitTrendWaveform();
  const QDateTime written(QDate(2023, 11, 2), QTime(9, 5, 7));
  const qint64 shotSize = QFile(card.Screenshot("KQV71/BMP/A/shot.bmp", {64, 48}, Qt::red)).size();
  card.EventFile("KQV71/EVENT/E1/ev.kev", std::vector<testsupport::EventRecord>(2));
  testsupport::TrendRecordSpec spec;
  spec.points = 40;
  testsupport::WriteTrendRecord(card.Folder("KQV71/TREND/Test"), spec);
  for (const char* entry : {"KQV71/BMP/A/shot.bmp", "KQV71/EVENT/E1/ev.kev", "KQV71/TREND/Test"})
    card.SetModified(entry, written);
  // These bytes are not valid UTF-8, and the tree shows each bad byte as U+FFFD.
  RenameEntry(card.Path("KQV71/BMP/A/shot.bmp"), "bad\xff\xfe.bmp");
  RenameEntry(card.Path("KQV71/EVENT/E1/ev.kev"), "\xe9v\xe9nement.kev");
  RenameEntry(card.Path("KQV71/TREND/Test"), "T\xe9st");
  ShowWithCard();
  const QString date = platform::DateTimeToStr(platform::EncodeDateTime({2023, 11, 2, 9, 5, 7, 0}));

  // The node is selected by its listed text, yet the real file behind it must still open: the
  // picture is red and size and date match.
  Select({"BMP", "A", QString::fromUtf8("bad\uFFFD\uFFFD.bmp")});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_BMP});
  EXPECT_EQ(browser->imgBMP->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(browser->edtSDSize->text(), QString::number(shotSize));
  EXPECT_EQ(browser->edtSDDate->text(), date);

  Select({"EVENT", "E1", QString::fromUtf8("\uFFFDv\uFFFDnement.kev")});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_EVENT});
  EXPECT_EQ(browser->FEventView->FEventList->rowCount(), 2);
  // Two records make 9200 bytes.
  EXPECT_EQ(browser->edtSDSize->text(), "9200");
  EXPECT_EQ(browser->edtSDDate->text(), date);

  Select({"TREND", QString::fromUtf8("T\uFFFDst")});
  EXPECT_EQ(ShownPages(), QList<int>{SD_PAGE_TREND});
  const TTrendView& view = *browser->FTrendView;
  EXPECT_EQ(view.lvTrend->topLevelItem(0)->text(1), QString::fromUtf8("\uFFFDst"));
  EXPECT_EQ(view.lvTrend->topLevelItem(6)->text(1), "40");
  EXPECT_EQ(view.cbbSDTrendChs->count(), 173);
  EXPECT_EQ(view.wfTrend0->Series(0)->YValues().size(), 40);
  EXPECT_EQ(browser->edtSDSize->text(), "0");
  EXPECT_EQ(browser->edtSDDate->text(), date);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CardBrowser, ThePopupOpensForANodeWhoseParentIsTrend) {
  card.Folder("KQV71/TREND/R0001");
  card.Folder("KQV71/TREND/R&D");
  card.Screenshot("KQV71/BMP/A/x.bmp");
  card.Screenshot("KQV71/BMP/trend/y.bmp");
  ShowWithCard();

  // With nothing selected, the popup does not open.
  EXPECT_FALSE(browser->PopupMenu2Popup()) << "nothing selected";
  // The popup opens only for nodes whose parent is named TREND or trend, so y.bmp under BMP/trend
  // opens it but the TREND root and anything under A do not. The & in R&D is doubled so it shows
  // literally instead of marking a shortcut key.
  struct Case {
    QStringList node;
    const char* caption;  // nullptr: the popup does not open
  } const cases[] = {
      {{"TREND", "R0001"}, "&Export R0001"},
      {{"TREND", "R&D"}, "&Export R&&D"},
      {{"BMP", "trend", "y.bmp"}, "&Export y.bmp"},
      {{"TREND"}, nullptr},
      {{"BMP", "A", "x.bmp"}, nullptr},
      {{"BMP", "A"}, nullptr},
  };
  for (const Case& c : cases) {
    Select(c.node);
    // The caption is reset before each case, so a refused popup can be seen to leave it untouched.
    browser->miExportTrend->setText("unchanged");
    EXPECT_EQ(browser->PopupMenu2Popup(), c.caption != nullptr) << c.node.join('/').toStdString();
    EXPECT_EQ(browser->miExportTrend->text(), c.caption ? c.caption : "unchanged");
  }

  // Once the card is ejected the tree is empty, and the popup refuses again.
  disks.Eject(card.Root());
  browser->RefreshDiskList();
  EXPECT_FALSE(browser->PopupMenu2Popup()) << "an empty tree";
}

TEST_F(CardBrowser, ARightClickKeepsTheSelectionAndThePopupWorksOnIt) {
  card.Folder("KQV71/TREND/R0001");
  card.Folder("KQV71/TREND/R0002");
  ShowWithCard();
  QTreeView* tree = browser->tvSD;
  tree->expandAll();
  Select({"TREND", "R0001"});

  const QPoint onR0002 = tree->visualRect(Node({"TREND", "R0002"})).center();
  // What the platform delivers for a right click: the press, then the
  // context menu event.
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, onR0002);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, onR0002, tree->viewport()->mapToGlobal(onR0002));
  QCoreApplication::sendEvent(tree->viewport(), &menu);
  QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, onR0002);
  // The right click on R0002 leaves R0001 selected.
  EXPECT_EQ(browser->SelectedNode()->Text(), u"R0001");
  // The popup may appear through the event loop, so its visibility is awaited for up to two
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return browser->PopupMenu2->isVisible(); }, 2000));
  EXPECT_EQ(browser->miExportTrend->text(), "&Export R0001");
  // Closed here so the open menu does not outlive the test.
  browser->PopupMenu2->close();
}

}  // namespace
