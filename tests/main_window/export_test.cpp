// The Export command: which file it writes, the bytes of the CSV file, the
// workbook as an independent reader sees it, and what happens on failure.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "meter_console/live_export.h"
#include "meter_console/measure200ms.h"
#include "meter_console/ufrmMain.h"
#include "platform/desktop_open.h"
#include "platform/text_format.h"
#include "tests/support/fake_meter.h"
#include "tests/support/file_dialog_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/sync_recorder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_reader.h"

namespace {

using testsupport::FlickerRecord;
using testsupport::MeterStamp;

// The first line of `written` that is not as expected, for a failure message.
std::string FirstDifference(const QByteArray& written, const QByteArray& expected) {
  const QList<QByteArray> got = written.split('\n'), want = expected.split('\n');
  for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
    const QByteArray a = got.value(i, "<none>"), b = want.value(i, "<none>");
    if (a != b)
      return " line " + std::to_string(i + 1) + ": " + a.toStdString() + " instead of " +
             b.toStdString();
  }
  return {};
}

// Only the final suffix of the file name counts, in any letter case: ".csv.txt", ".xlsx", a
// missing extension and a folder named b.csv all give None, while a bare ".csv" name still gives
// Csv.
TEST(ExportFormat, TheExtensionInAnyLetterCaseDecides) {
  const std::pair<const char*, TExportFormat> cases[] = {
      {"/tmp/a.csv", TExportFormat::Csv},      {"/tmp/a.Csv", TExportFormat::Csv},
      {"/tmp/a.CSV", TExportFormat::Csv},      {"/tmp/a.xls", TExportFormat::Workbook},
      {"/tmp/a.XlS", TExportFormat::Workbook}, {"/tmp/a.xlsx", TExportFormat::None},
      {"/tmp/a", TExportFormat::None},         {"/tmp/b.csv/a", TExportFormat::None},
      {"/tmp/a.csv.txt", TExportFormat::None}, {"/tmp/.csv", TExportFormat::Csv},
  };
  for (const auto& [name, format] : cases)
    EXPECT_EQ(ExportFormatOf(QString::fromLatin1(name)), format) << name;
}

// TempFolder supplies Path, Write, Read and Files. While the fixture lives, the desktop opener is
// replaced by a recorder that stores every URL in `opened` and reports success; the destructor
// restores the default with an empty function.
class LiveExport : public ::testing::Test, protected testsupport::TempFolder {
 protected:
  LiveExport() {
    platform::SetDesktopOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~LiveExport() override { platform::SetDesktopOpener({}); }

  // Seeds a file with a known text so that a test can tell whether an export replaced it.
  void WriteOld(const char* name) const { ASSERT_TRUE(Write(name, "old contents")); }

  // The queued name becomes the answer to the next save dialog; with nothing queued, the dialog is
  // cancelled.
  void Export(const QString& fileName) {
    dialogs.fileAnswers.push_back(fileName);
    window->mmExport->trigger();
  }
  // The first record is expected to give Pst "0.50" and Plt "19.99", the second a dash for Pst 0
  // and "1.25" for Plt.
  void AddFlickerRows() {
    for (const auto& record : {FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 3), 0.5f, 19.994f),
                               FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 13), 0.0f, 1.25f)})
      window->ProcessFlicker(record.data(), record.size());
  }

  // The measurement table as the list shows it before the first answer.
  static QByteArray MeasureBlock() {
    // Each table is a title line, a header line, one line per row and a closing empty line, all
    // ending in CRLF.
    QByteArray block = "Measure Data\r\nName,Value,Unit\r\n";
    for (const TMeasureRow& row : Measure200msRows)
      block += QByteArray(row.Caption) + ',' + row.Value + ',' + row.Unit + "\r\n";
    return block + "\r\n";
  }
  // The spectrum tables as their lists show them before the first answer:
  // orders 0 to 51, or interharmonic elements 0.0, 0.5 to 50.5, whose phase
  // cell stays empty. `comma`: the locale writes a decimal comma.
  static QByteArray HarmBlock(const char* title, const char* level) {
    QByteArray block =
        QByteArray(title) + "\r\nOrders,Freq(Hz)," + level + ",HRU(%),Phase(\xC2\xB0)\r\n";
    for (int n = 0; n < 52; ++n) block += QByteArray::number(n) + ",0.0,0.0,0.00,0.0\r\n";
    return block + "\r\n";
  }
  static QByteArray iHarmBlock(const char* title, const char* level, bool comma) {
    QByteArray block = QByteArray(title) + "\r\nOrders,Freq(Hz)," + level +
                       ",HRU(%),Phase(\xC2\xB0)\r\n0.0,0.0,0.0,0.00,\r\n";
    for (int n = 0; n < 51; ++n) {
      const QByteArray caption = QByteArray::number(n) + (comma ? ",5" : ".5");
      block += (comma ? '"' + caption + '"' : caption) + ",0.0,0.0,0.00,\r\n";
    }
    return block + "\r\n";
  }
  static QByteArray File(const QByteArray& flickBlock, bool comma) {
    return MeasureBlock() + HarmBlock("Harmonics-U", "Level(V)") +
           HarmBlock("Harmonics-I", "Level(A)") + HarmBlock("Harmonics-P", "Level(W)") +
           iHarmBlock("Interharmonics-U", "Level(V)", comma) +
           iHarmBlock("Interharmonics-I", "Level(A)", comma) + flickBlock;
  }

  // Members are built in declaration order and destroyed in reverse, so the window is created
  // after the scripted dialogs and destroyed before them.
  QList<QUrl> opened;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

// No answer is queued, so the dialog is cancelled; the test checks only the options it was opened
// with and that nothing was written or opened.
TEST_F(LiveExport, TheSaveDialogOffersBothFormatsWithoutAskingBeforeReplacing) {
  window->mmExport->trigger();  // cancelled
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const platform::FileDialogOptions& options = dialogs.fileRequests[0].options;
  EXPECT_TRUE(dialogs.fileRequests[0].save);
  EXPECT_EQ(options.filter, "Excel File|*.xls|CSV File|*.csv");
  EXPECT_EQ(options.defaultExt, "*.xls");
  EXPECT_TRUE(options.title.isEmpty());
  EXPECT_FALSE(options.overwritePrompt);
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_TRUE(opened.isEmpty());
}

// Under de_DE the date uses dots and every decimal value is quoted because it contains a comma,
// while a dash stays unquoted.
TEST_F(LiveExport, CsvBytesUnderADecimalPointAndADecimalComma) {
  struct Case {
    const char* locale;
    const char* file;
    bool rows;
    QByteArray flick;
  };
  const Case cases[] = {
      {"en_US", "empty.csv", false, "Flick\r\nNo.,DateTime,Pst,Plt\r\n\r\n"},
      {"en_US", "two.csv", true,
       "Flick\r\nNo.,DateTime,Pst,Plt\r\n"
       "1,2024/05/17 09:05:03,0.50,19.99\r\n"
       "2,2024/05/17 09:05:13,-,1.25\r\n\r\n"},
      {"de_DE", "zwei.CSV", true,
       "Flick\r\nNo.,DateTime,Pst,Plt\r\n"
       "1,2024.05.17 09:05:03,\"0,50\",\"19,99\"\r\n"
       "2,2024.05.17 09:05:13,-,\"1,25\"\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // The window is rebuilt inside each locale's scope, so it starts with no flicker rows and
    // writes with that locale's formats.
    platform::ScopedUserFormats formats{QLocale(QString::fromLatin1(c.locale))};
    window = std::make_unique<TfrmMain>();
    if (c.rows) AddFlickerRows();
    Export(Path(c.file));
    const QByteArray written = Read(c.file);
    // A locale whose name starts with 'd' selects the decimal-comma variant of the interharmonic
    // captions.
    const QByteArray expected = File(c.flick, c.locale[0] == 'd');
    EXPECT_TRUE(written == expected) << c.file << FirstDifference(written, expected);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  // Each successful export is opened exactly once, in the order the files were written.
  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(Path("empty.csv")),
                                 QUrl::fromLocalFile(Path("two.csv")),
                                 QUrl::fromLocalFile(Path("zwei.CSV"))}));
}

TEST_F(LiveExport, AWorkbookHasASheetPerTableInOrderWithTextCells) {
  platform::ScopedUserFormats formats{QLocale(QStringLiteral("en_US"))};
  window = std::make_unique<TfrmMain>();
  // Exporting before any flicker rows exist gives a Flick sheet that holds only its header; the
  // uppercase ".XLS" is accepted as a workbook.
  Export(Path("empty.XLS"));
  AddFlickerRows();
  Export(Path("two.xls"));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(Path("empty.XLS")),
                                 QUrl::fromLocalFile(Path("two.xls"))}));

  QString error;
  const auto empty = testsupport::ReadWorkbook(Path("empty.XLS"), &error);
  ASSERT_TRUE(empty) << error.toStdString();
  EXPECT_EQ(empty->rows["Flick"], (QList<QStringList>{{"No.", "DateTime", "Pst", "Plt"}}));

  const auto book = testsupport::ReadWorkbook(Path("two.xls"), &error);
  ASSERT_TRUE(book) << error.toStdString();
  EXPECT_EQ(book->sheets, (QStringList{"Measure Data", "Harmonics-U", "Harmonics-I", "Harmonics-P",
                                       "Interharmonics-U", "Interharmonics-I", "Flick"}));
  EXPECT_EQ(book->active, "Measure Data");
  const QList<QStringList>& measure = book->rows["Measure Data"];
  // One header row plus one row for each measurement entry.
  ASSERT_EQ(measure.size(), 1 + MEASURE200MS_ROW_COUNT);
  EXPECT_EQ(measure[0], (QStringList{"Name", "Value", "Unit"}));
  EXPECT_EQ(measure[1], (QStringList{"Urms", "0.00", "V"}));
  EXPECT_EQ(measure[18], (QStringList{"KF", "0.00", ""}));
  const QList<QStringList>& harmP = book->rows["Harmonics-P"];
  ASSERT_EQ(harmP.size(), 53);
  EXPECT_EQ(harmP[0], (QStringList{"Orders", "Freq(Hz)", "Level(W)", "HRU(%)", "Phase(°)"}));
  EXPECT_EQ(harmP[52], (QStringList{"51", "0.0", "0.0", "0.00", "0.0"}));
  const QList<QStringList>& iharmI = book->rows["Interharmonics-I"];
  ASSERT_EQ(iharmI.size(), 53);
  EXPECT_EQ(iharmI[52], (QStringList{"50.5", "0.0", "0.0", "0.00", ""}));
  EXPECT_EQ(book->rows["Flick"], (QList<QStringList>{{"No.", "DateTime", "Pst", "Plt"},
                                                     {"1", "2024/05/17 09:05:03", "0.50", "19.99"},
                                                     {"2", "2024/05/17 09:05:13", "-", "1.25"}}));
  // `nonText` collects every cell not stored as text, so an empty list means all cells are text.
  EXPECT_TRUE(book->nonText.isEmpty()) << book->nonText.join(' ').toStdString();
}

// The save dialog is opened without an overwrite prompt, so an existing file is replaced with no
// question asked and no message box.
TEST_F(LiveExport, AnExistingFileIsReplacedWithoutAQuestion) {
  WriteOld("a.csv");
  Export(Path("a.csv"));
  EXPECT_TRUE(Read("a.csv").startsWith("Measure Data\r\n"));
  EXPECT_EQ(Files(), QStringList{"a.csv"});
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Neither ".xlsx" nor a name without an extension maps to a format, so nothing is written, the old
// file keeps its contents and no error is shown.
TEST_F(LiveExport, OtherExtensionsWriteNothingAndOpenNothing) {
  WriteOld("a.xlsx");
  Export(Path("a.xlsx"));
  Export(Path("a"));
  EXPECT_EQ(Read("a.xlsx"), "old contents");
  EXPECT_EQ(Files(), QStringList{"a.xlsx"});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST(LiveExportByTheUser, TheFileTypeChosenInTheDialogNamesAndFormatsTheFile) {
  // Qt's own save dialog, worked as a user does: the type picked from its
  // list, a name typed without an extension, Return. Each file takes its
  // name before its folder is synced, and the desktop opens it after.
  testsupport::ScratchFolder folder;
  QList<QUrl> opened;
  platform::SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  std::vector<QStringList> atFolderSync;
  // At each folder sync, the recorder lists the files present in that folder. The expected lists
  // show that each new file already has its final name when its folder is synced.
  const testsupport::SyncRecorder syncs([&](const testsupport::SyncRecorder::Sync& sync) {
    if (sync.folder) atFolderSync.push_back(QDir(folder.path()).entryList(QDir::Files));
    return 0;
  });
  TfrmMain window;
  testsupport::AnswerNextFileDialog({folder.path(), 1, QStringLiteral("live2")});  // "CSV File"
  window.mmExport->trigger();
  testsupport::AnswerNextFileDialog({folder.path(), -1, QStringLiteral("live3")});  // as it opens
  window.mmExport->trigger();
  platform::SetDesktopOpener({});

  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"live2.csv", "live3.xls"}));
  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("live2.csv")),
                                 QUrl::fromLocalFile(folder.filePath("live3.xls"))}));
  // Exactly two folder syncs are expected, both on the folder's canonical path, with any symbolic
  // links resolved.
  EXPECT_EQ(syncs.Folders(), std::vector<QString>(2, QFileInfo(folder.path()).canonicalFilePath()));
  EXPECT_EQ(atFolderSync, (std::vector<QStringList>{{"live2.csv"}, {"live2.csv", "live3.xls"}}));

  // Python's csv module reads the seven tables, each headed by its title.
  QProcess python;
  // A blank CRLF line reads as an empty row, so every title is the first cell of a row that
  // follows an empty one. The last row is left out of the scan so that the trailing empty row does
  // not index past the end.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import csv, sys\n"
                               "rows = list(csv.reader(open(sys.argv[1], newline='', "
                               "encoding='utf-8')))\n"
                               "titles = [rows[0][0]] + [rows[i + 1][0] for i, row in "
                               "enumerate(rows[:-1]) if not row]\n"
                               "print('|'.join(titles), rows[1])"),
                folder.filePath("live2.csv")});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(),
            "Measure Data|Harmonics-U|Harmonics-I|Harmonics-P|Interharmonics-U|"
            "Interharmonics-I|Flick ['Name', 'Value', 'Unit']")
      << python.readAllStandardError().constData();

  QString error;
  const auto book = testsupport::ReadWorkbook(folder.filePath("live3.xls"), &error);
  ASSERT_TRUE(book) << error.toStdString();
  EXPECT_EQ(book->sheets, (QStringList{"Measure Data", "Harmonics-U", "Harmonics-I", "Harmonics-P",
                                       "Interharmonics-U", "Interharmonics-I", "Flick"}));
}

TEST_F(LiveExport, AFailedWriteLeavesTheOldFileShowsTheErrorAndOpensNothing) {
  WriteOld("a.csv");
  WriteOld("a.xls");
  {
    // Every file this process writes stops short, as on a full disk.
    testsupport::FileSizeLimit limit(100);
    Export(Path("a.csv"));
    Export(Path("a.xls"));
  }
  Export(Path("missing/b.csv"));
  Export(Path("missing/b.xls"));
  // Both failed kinds of write leave the old contents in place, and no partial or extra file
  // remains in the folder.
  EXPECT_EQ(Read("a.csv"), "old contents");
  EXPECT_EQ(Read("a.xls"), "old contents");
  EXPECT_EQ(Files(), (QStringList{"a.csv", "a.xls"}));
  EXPECT_TRUE(opened.isEmpty());
  // Each of the four failures shows one box. CSV failures carry a message starting with "Cannot
  // write file" or "Cannot create file" and the path; workbook failures show one fixed text. All
  // four boxes are errors.
  ASSERT_EQ(dialogs.boxes.size(), 4u);
  EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Cannot write file \"" + Path("a.csv")))
      << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(dialogs.boxes[1].text, "Failed to create file,excel may not be installed.");
  EXPECT_TRUE(dialogs.boxes[2].text.startsWith("Cannot create file \"" + Path("missing/b.csv")))
      << dialogs.boxes[2].text.toStdString();
  EXPECT_EQ(dialogs.boxes[3].text, "Failed to create file,excel may not be installed.");
  for (const auto& box : dialogs.boxes) EXPECT_EQ(box.type, platform::MsgType::Error);
}

}  // namespace
