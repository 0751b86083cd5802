// The Export command: which file it writes, the bytes of the CSV file, the
// workbook as an independent reader sees it, and what happens on failure.

#include <gtest/gtest.h>

#include <QAction>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "meter_console/live_export.h"
#include "meter_console/measure200ms.h"
#include "meter_console/ufrmMain.h"
#include "platform/desktop_open.h"
#include "platform/text_format.h"
#include "tests/support/fake_meter.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_reader.h"

namespace {

using testsupport::FlickerRecord;
using testsupport::MeterStamp;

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

class LiveExport : public ::testing::Test, protected testsupport::TempFolder {
 protected:
  LiveExport() {
    platform::SetDesktopOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~LiveExport() override { platform::SetDesktopOpener({}); }

  void WriteOld(const char* name) const { ASSERT_TRUE(Write(name, "old contents")); }

  void Export(const QString& fileName) {
    dialogs.fileAnswers.push_back(fileName);
    window->mmExport->trigger();
  }
  void AddFlickerRows() {
    for (const auto& record : {FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 3), 0.5f, 19.994f),
                               FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 13), 0.0f, 1.25f)})
      window->ProcessFlicker(record.data(), record.size());
  }

  // The measurement table as the list shows it before the first answer.
  static QByteArray MeasureBlock() {
    QByteArray block = "Measure Data\r\nName,Value,Unit\r\n";
    for (const TMeasureRow& row : Measure200msRows)
      block += QByteArray(row.Caption) + ',' + row.Value + ',' + row.Unit + "\r\n";
    return block + "\r\n";
  }
  // A table whose list the window does not have yet.
  static QByteArray MissingBlock(const char* title) { return QByteArray(title) + "\r\n\r\n\r\n"; }
  static QByteArray File(const QByteArray& flickBlock) {
    return MeasureBlock() + MissingBlock("Harmonics-U") + MissingBlock("Harmonics-I") +
           MissingBlock("Harmonics-P") + MissingBlock("Interharmonics-U") +
           MissingBlock("Interharmonics-I") + flickBlock;
  }

  QList<QUrl> opened;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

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
    platform::ScopedUserFormats formats{QLocale(QString::fromLatin1(c.locale))};
    window = std::make_unique<TfrmMain>();
    if (c.rows) AddFlickerRows();
    Export(Path(c.file));
    EXPECT_EQ(Read(c.file), File(c.flick)) << c.file;
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(Path("empty.csv")),
                                 QUrl::fromLocalFile(Path("two.csv")),
                                 QUrl::fromLocalFile(Path("zwei.CSV"))}));
}

TEST_F(LiveExport, AWorkbookHasASheetPerTableInOrderWithTextCells) {
  platform::ScopedUserFormats formats{QLocale(QStringLiteral("en_US"))};
  window = std::make_unique<TfrmMain>();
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
  ASSERT_EQ(measure.size(), 1 + MEASURE200MS_ROW_COUNT);
  EXPECT_EQ(measure[0], (QStringList{"Name", "Value", "Unit"}));
  EXPECT_EQ(measure[1], (QStringList{"Urms", "0.00", "V"}));
  EXPECT_EQ(measure[18], (QStringList{"KF", "0.00", ""}));
  EXPECT_EQ(book->rows["Flick"], (QList<QStringList>{{"No.", "DateTime", "Pst", "Plt"},
                                                     {"1", "2024/05/17 09:05:03", "0.50", "19.99"},
                                                     {"2", "2024/05/17 09:05:13", "-", "1.25"}}));
  EXPECT_TRUE(book->nonText.isEmpty()) << book->nonText.join(' ').toStdString();
}

TEST_F(LiveExport, AnExistingFileIsReplacedWithoutAQuestion) {
  WriteOld("a.csv");
  Export(Path("a.csv"));
  EXPECT_TRUE(Read("a.csv").startsWith("Measure Data\r\n"));
  EXPECT_EQ(Files(), QStringList{"a.csv"});
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LiveExport, OtherExtensionsWriteNothingAndOpenNothing) {
  WriteOld("a.xlsx");
  Export(Path("a.xlsx"));
  Export(Path("a"));
  EXPECT_EQ(Read("a.xlsx"), "old contents");
  EXPECT_EQ(Files(), QStringList{"a.xlsx"});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(dialogs.boxes.empty());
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
  EXPECT_EQ(Read("a.csv"), "old contents");
  EXPECT_EQ(Read("a.xls"), "old contents");
  EXPECT_EQ(Files(), (QStringList{"a.csv", "a.xls"}));
  EXPECT_TRUE(opened.isEmpty());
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
