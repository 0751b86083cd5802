// The trend export as a user runs it from the card tree's popup: the
// settings dialog, the folder, the export on its worker thread with its
// progress, and what the user is told at the end; a record without points;
// and the window closed while an export runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "meter_console/ufrmMain.h"
#include "meter_protocol/uTypeDef.h"
#include "platform/desktop_open.h"
#include "sd_records/trend_export_job.h"
#include "sd_records/trend_record_state.h"
#include "sd_records/ufrmExportSet.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_removable_disks.h"
#include "tests/support/test_usb_devices.h"
#include "tests/support/trend_builder.h"

namespace {

using platform::MsgType;

// The record starts at half a second past the hour: its own bounds must
// pass the dialog's checks.
const platform::TDateTime kStart =
    platform::EncodeDate(2024, 1, 5) + platform::EncodeTime(10, 0, 0, 500);

// Installs an export in place of the real one for the life of the object.
class ScopedExporter {
 public:
  // The exporter is moved into SetTrendExporter and the object holds no member of its own, so its
  // only job is to tie the install and the removal to one scope on the test's stack.
  explicit ScopedExporter(TTrendExporter exporter) { SetTrendExporter(std::move(exporter)); }
  // Passing an empty exporter on destruction keeps a fake from one test from staying installed for
  // the next.
  ~ScopedExporter() { SetTrendExporter({}); }
};

// An export that reports half its work, then waits to be stopped; in place
// of the real one for the life of the object.
class ExportUntilStopped {
 public:
  // Both flags are atomics because the export loop sets them on the worker thread while the test
  // thread reads them.
  std::atomic<bool> started{false};
  std::atomic<bool> stopped{false};

 private:
  // The lambda captures this, so the object must outlive any export it starts; the tests declare
  // it before triggering and keep it until the export has ended.
  ScopedExporter exporter_{
      [this](const TTrendRecordState&, const platform::FilePath&, const TTrendExportChoice&,
             const QString&, const platform::CharFormats&, const TTrendExportProgress& Progress) {
        // Loops while Progress answers true, sleeping 2 ms between calls; a false answer (Cancel,
        // or the window closing) ends the loop. The fake's 50 of 100 is what later shows as 500 in
        // the progress dialog.
        started = true;
        while (Progress(50, 100)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stopped = true;
        // Cancelled with no text is the end the window reports with no message box at all.
        return TTrendExportOutcome{TTrendExportResult::Cancelled, {}};
      }};
};

// Each test gets a fresh card with three records, a fresh window that sees the card arrive, and a
// desktop opener that only records what it was asked to open.
class TrendExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Returning true tells the window the folder was opened; the path is kept so tests can check
    // that exactly one folder, and which one, was asked for.
    platform::SetDesktopOpener([this](const QUrl& url) {
      opened.push_back(url.toLocalFile());
      return true;
    });
    testsupport::TrendRecordSpec spec;
    spec.points = 12;
    spec.intervalIndex = 6;  // one minute
    spec.startStamp = GetInt64FromeDateTime(kStart);
    spec.names = {{0, "Urms"}, {17, "U01"}};
    // R0007 is the complete record; the names given to the spec are the ones the first test finds
    // in the CSV headers.
    testsupport::WriteTrendRecord(card.Folder("KQV71/TREND/R0007"), spec);
    testsupport::TrendRecordSpec noProfile = spec;
    noProfile.withProfile = false;
    // R0008 has no profile, which makes it the record the window cannot read.
    testsupport::WriteTrendRecord(card.Folder("KQV71/TREND/R0008"), noProfile);
    testsupport::TrendRecordSpec noPoints = spec;
    // R0009 has no points and an empty length file, the record refused for holding no points.
    noPoints.points = 0;
    noPoints.lengthFile = QByteArray();
    testsupport::WriteTrendRecord(card.Folder("KQV71/TREND/R0009"), noPoints);

    // The window is shown before the card is inserted, so it takes the card in as a newly arrived
    // disk; the wait for one top-level row is the sign it has.
    window = std::make_unique<TfrmMain>();
    window->show();
    tree = window->findChild<QTreeView*>("tvSD");
    command = window->findChild<QAction*>("miExportTrend");
    ASSERT_TRUE(tree && command);
    disks.Insert(card.Root());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount() == 1; }, 5000));
    // Brings the store dock to the front so the card tree is the visible page.
    window->dpStore->raise();
  }

  void TearDown() override {
    // The window is destroyed before the fake opener is removed, so anything it does while
    // shutting down still reaches the recording lambda.
    window.reset();
    platform::SetDesktopOpener({});
  }

  // Searches the whole tree for the exact display text and makes the single hit current; selecting
  // a record is what makes the window read it, so a box may already appear here.
  void Select(const char* recording) {
    const QAbstractItemModel& model = *tree->model();
    const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, recording, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    // An ASSERT in a helper only leaves the helper; the calling test goes on.
    ASSERT_EQ(found.size(), 1);
    tree->selectionModel()->setCurrentIndex(found[0], QItemSelectionModel::ClearAndSelect);
  }

  // Answers the settings dialog with OK as it stands, and the folder
  // chooser with the export folder.
  void AnswerOkAndFolder() {
    // Also records whether the dialog being run is the one held in the global frmTrendExportSet,
    // which the first test checks.
    dialogs.dialogScripts.push_back([this](QDialog& dialog) {
      auto& settings = static_cast<TfrmTrendExportSet&>(dialog);
      dialogWasGlobal = frmTrendExportSet == &settings;
      settings.BitBtn1Click();
    });
    // The absolute path is what the window passes on and what the opener later receives.
    dialogs.directoryAnswers.push_back(QDir(target.Path(".")).absolutePath());
  }

  // Waits until the export has ended and told the user what it had to.
  bool WaitForEnd(std::size_t boxes) {
    // The command being enabled again marks the end of an export; the box count must also be
    // reached, because the message can come after the re-enable.
    return QTest::qWaitFor([&] { return command->isEnabled() && dialogs.boxes.size() >= boxes; },
                           10000);
  }

  QProgressDialog* Progress() const {
    // Looked up by object name; a null result means no progress dialog exists, which the Cancel
    // test uses to see it deleted.
    return window->findChild<QProgressDialog*>("ExportTrendProgress");
  }

  // Members are destroyed in reverse order, so the scripted dialogs and fake disks outlive the
  // window even without TearDown.
  testsupport::ScriptedDialogs dialogs;
  testsupport::TestUsbDevices devices;
  testsupport::TestRemovableDisks disks;
  testsupport::CardBuilder card;
  testsupport::TempFolder target;
  std::vector<QString> opened;
  bool dialogWasGlobal = false;
  std::unique_ptr<TfrmMain> window;
  QTreeView* tree = nullptr;
  QAction* command = nullptr;
};

TEST_F(TrendExport, WritesTheFourFilesOpensTheFolderAndSaysSo) {
  Select("R0007");
  AnswerOkAndFolder();
  command->trigger();
  ASSERT_TRUE(WaitForEnd(1));

  EXPECT_TRUE(dialogWasGlobal);
  EXPECT_EQ(frmTrendExportSet, nullptr);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "Succeed to export files.");
  EXPECT_EQ(dialogs.boxes[0].type, MsgType::Information);
  for (const char* name : {"Base.csv", "UHarm.csv", "IHarm.csv", "Phase.csv"}) {
    const QByteArray bytes = target.Read(name);
    EXPECT_TRUE(bytes.startsWith("Time,")) << name;
    // 13 line ends: the header line plus one for each of the 12 points.
    EXPECT_EQ(bytes.count("\r\n"), 13) << name;  // the header and 12 points
  }
  EXPECT_TRUE(target.Read("Base.csv").startsWith("Time,Urms_AVG,Urms_MAX,Urms_MIN,"));
  EXPECT_TRUE(target.Read("UHarm.csv").startsWith("Time,U01_AVG,U01_MAX,U01_MIN,"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QDir(opened[0]), QDir(target.Path(".")));
}

TEST_F(TrendExport, AFolderWhoseRecordWasNotReadIsRefusedBeforeAnyDialog) {
  // The other record stays in the view when this one cannot be read.
  Select("R0007");
  // Selecting R0008 already shows one warning, while R0007 stays in the view.
  Select("R0008");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The refusal is shown at once on trigger: no settings dialog runs and no folder is asked for.
  command->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text.toStdString(), "Failed to open trend files.");
  EXPECT_EQ(dialogs.boxes[1].type, MsgType::Warning);
  EXPECT_TRUE(dialogs.dialogsRun.empty());
  EXPECT_EQ(dialogs.directoryRequests, 0);
}

TEST_F(TrendExport, ARecordWithoutPointsIsRefusedAndTheFolderKeepsItsFiles) {
  const char* const files[] = {"Base.csv", "UHarm.csv", "IHarm.csv", "Phase.csv"};
  // The target is filled with old files first; every case must leave them byte for byte as they
  // were.
  for (const char* name : files) ASSERT_TRUE(target.Write(name, QByteArray("old ") + name));
  struct Case {
    const char* name;
    std::function<void()> show;
    std::size_t dialogsRun;  // a record that holds no points is refused before any dialog
  };
  // The first case is refused before any dialog; the second passes the dialog and the folder
  // choice and is refused only after, so each case states how many dialogs it expects.
  const Case cases[] = {
      // Its stop would be that of the record shown before, after its start.
      {"shown without points after one with points",
       [&] {
         Select("R0007");
         Select("R0009");
       },
       0},
      {"emptied since it was shown",
       [&] {
         Select("R0007");
         // Truncating the length file on the card makes the record empty on disk while the window
         // still shows the points it read before.
         ASSERT_TRUE(QFile::resize(card.Path("KQV71/TREND/R0007/LENTH.SET"), 0));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by both cases, so every scripted answer and count is reset before each
    // one.
    dialogs.boxes.clear();
    dialogs.dialogsRun.clear();
    dialogs.dialogScripts.clear();
    dialogs.directoryAnswers.clear();
    dialogs.directoryRequests = 0;
    c.show();
    AnswerOkAndFolder();
    command->trigger();
    ASSERT_TRUE(WaitForEnd(1));
    QTest::qWait(20);  // nothing more comes

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "The trend record holds no points.");
    EXPECT_EQ(dialogs.boxes[0].type, MsgType::Warning);
    EXPECT_EQ(dialogs.dialogsRun.size(), c.dialogsRun);
    EXPECT_EQ(dialogs.directoryRequests, static_cast<int>(c.dialogsRun));
    for (const char* name : files)
      EXPECT_EQ(target.Read(name).toStdString(), std::string("old ") + name);
    // Exactly four files: the refusal must not have created any new one.
    EXPECT_EQ(target.Files().size(), 4);
    EXPECT_TRUE(opened.empty());
  }
}

TEST_F(TrendExport, AMissingDataFileIsToldBeforeTheExportStarts) {
  bool exported = false;
  ScopedExporter exporter([&](const TTrendRecordState&, const platform::FilePath&,
                              const TTrendExportChoice&, const QString&,
                              const platform::CharFormats&, const TTrendExportProgress&) {
    exported = true;
    return TTrendExportOutcome{};
  });
  Select("R0007");
  // The data file is removed after the record was read, so only a check made at trigger time can
  // find it gone.
  ASSERT_TRUE(QFile::remove(card.Path("KQV71/TREND/R0007/DATA.DAT")));
  AnswerOkAndFolder();
  command->trigger();
  // Asserted right after trigger with no wait: the box is shown before any worker starts, and the
  // command never turns disabled.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "The data file not found.");
  EXPECT_EQ(dialogs.boxes[0].type, MsgType::Warning);
  EXPECT_TRUE(command->isEnabled());
  // Gives a queued start the time to run; the fake must still not have been called.
  QTest::qWait(20);
  EXPECT_FALSE(exported);
}

TEST_F(TrendExport, EachEndIsToldAsTheProgramTellsIt) {
  struct Case {
    TTrendExportOutcome outcome;
    const char* text;  // nullptr: nothing is said
    MsgType type;
  };
  const Case cases[] = {
      {{TTrendExportResult::Done, {}}, "Succeed to export files.", MsgType::Information},
      {{TTrendExportResult::ReadFailed, {}}, "Failed to open the data file.", MsgType::Warning},
      {{TTrendExportResult::NoRecord, {}}, "Failed to open trend files.", MsgType::Warning},
      {{TTrendExportResult::NoPoints, {}}, "The trend record holds no points.", MsgType::Warning},
      {{TTrendExportResult::DataFileMissing, {}}, "The data file not found.", MsgType::Warning},
      {{TTrendExportResult::WriteFailed, "Cannot create file /x/Base.csv. Permission denied"},
       "Cannot create file /x/Base.csv. Permission denied",
       MsgType::Error},
      {{TTrendExportResult::Cancelled, {}}, nullptr, MsgType::Plain},
  };
  // These locals are captured by reference and declared before the exporter, so they outlive it.
  TTrendExportOutcome next;
  TTrendExportChoice seen;
  QString seenDataFile, seenFolder;
  ScopedExporter exporter([&](const TTrendRecordState&, const platform::FilePath& DataFile,
                              const TTrendExportChoice& Choice, const QString& Folder,
                              const platform::CharFormats&, const TTrendExportProgress&) {
    seen = Choice;
    seenDataFile = DataFile.Text();
    seenFolder = Folder;
    return next;
  });
  Select("R0007");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome.Result));
    dialogs.boxes.clear();
    opened.clear();
    next = c.outcome;
    // Unticks cbMin before OK, so the choice the exporter sees must have Avg and Max set and Min
    // cleared.
    dialogs.dialogScripts.push_back([](QDialog& dialog) {
      auto& settings = static_cast<TfrmTrendExportSet&>(dialog);
      settings.cbMin->setChecked(false);
      settings.BitBtn1Click();
    });
    // The folder need not exist: the fake exporter writes nothing and only the path passed through
    // is checked.
    dialogs.directoryAnswers.push_back(QStringLiteral("/chosen"));
    command->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return command->isEnabled(); }, 10000));
    QTest::qWait(20);  // nothing more comes

    if (c.text == nullptr) {
      EXPECT_TRUE(dialogs.boxes.empty());
    } else {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text.toStdString(), c.text);
      EXPECT_EQ(dialogs.boxes[0].type, c.type);
    }
    const bool done = c.outcome.Result == TTrendExportResult::Done;
    // Only a Done end opens the chosen folder; every other end opens nothing.
    EXPECT_EQ(opened, done ? std::vector<QString>{"/chosen"} : std::vector<QString>{});
    EXPECT_EQ(seenFolder, "/chosen");
    EXPECT_TRUE(seenDataFile.endsWith("/KQV71/TREND/R0007/DATA.DAT"));
    // With OK pressed as the dialog stands, the start passed on is the record's own first stamp,
    // half a second past the hour.
    EXPECT_EQ(seen.Start, kStart);
    EXPECT_TRUE(seen.Avg && seen.Max && !seen.Min);
  }
}

TEST_F(TrendExport, ShowsItsProgressAndStopsOnCancel) {
  ExportUntilStopped exporter;
  Select("R0007");
  AnswerOkAndFolder();
  command->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Progress() && Progress()->isVisible(); }, 5000));
  EXPECT_EQ(Progress()->windowModality(), Qt::NonModal);  // the window can still close
  ASSERT_TRUE(QTest::qWaitFor([&] { return Progress()->value() == 500; }, 5000));

  // One export at a time.
  EXPECT_FALSE(command->isEnabled());
  command->trigger();
  EXPECT_EQ(dialogs.dialogsRun.size(), 1u);

  // The Cancel button is the progress dialog's only push button.
  auto* cancel = Progress()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return command->isEnabled(); }, 5000));
  // stopped shows the fake's Progress call answered false after the click, ending its loop.
  EXPECT_TRUE(exporter.stopped);
  EXPECT_TRUE(dialogs.boxes.empty());
  // After the end the progress dialog is deleted, so the lookup by name turns null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Progress() == nullptr; }, 1000));
}

TEST_F(TrendExport, ClosingTheWindowStopsTheExportAndWaitsForIt) {
  ExportUntilStopped exporter;
  Select("R0007");
  AnswerOkAndFolder();
  command->trigger();
  // Waits until the worker is inside the export loop, so closing has a running export to stop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return exporter.started.load(); }, 5000));

  window->close();
  window.reset();
  // Checked right after reset with no wait: destroying the window must have stopped the export and
  // waited for the worker to return.
  EXPECT_TRUE(exporter.stopped);
  QTest::qWait(20);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
