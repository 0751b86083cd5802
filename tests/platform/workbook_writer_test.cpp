// The workbook writer, read back by an independent reader.

#include "platform/workbook_writer.h"

#include <gtest/gtest.h>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_reader.h"

namespace {

// WriteOld puts known contents in the target first, so each test can tell whether a save replaced
// the file or left it alone.
class WorkbookWriterTest : public ::testing::Test, protected testsupport::TempFolder {
 protected:
  void WriteOld(const char* name) const { ASSERT_TRUE(Write(name, "old contents")); }
};

// The saved file is read back with the separate reader. Sheet order, names, the active sheet and
// text cells must all survive. Every cell must stay text, even "230.00", and the cells not written
// read back as empty strings within each row.
TEST_F(WorkbookWriterTest, SheetsKeepTheirOrderNamesTextCellsAndTheActiveSheet) {
  WriteOld("book.xls");
  {
    platform::WorkbookWriter book;
    const int first = book.AddSheet(QStringLiteral("Measure Data"));
    const int second = book.AddSheet(QStringLiteral("Harmonics-U"));
    const int third = book.AddSheet(QStringLiteral("Flick"));
    book.WriteText(first, 0, 0, QStringLiteral("Name"));
    book.WriteText(first, 0, 1, QStringLiteral("Value"));
    book.WriteText(first, 1, 0, QStringLiteral("Urms"));
    book.WriteText(first, 1, 1, QStringLiteral("230.00"));  // a number's text stays text
    book.WriteText(second, 0, 4, QStringLiteral("Phase(°)"));
    book.WriteText(second, 1, 0, QStringLiteral("1"));
    book.WriteText(second, 1, 4, QString());  // left empty
    // The second sheet is the one expected to be active when the file is reopened.
    book.Activate(second);
    book.SaveAs(Path("book.xls"));
    (void)third;
  }
  QString error;
  const auto content = testsupport::ReadWorkbook(Path("book.xls"), &error);
  ASSERT_TRUE(content) << error.toStdString();
  EXPECT_EQ(content->sheets, (QStringList{"Measure Data", "Harmonics-U", "Flick"}));
  EXPECT_EQ(content->active, "Harmonics-U");
  EXPECT_EQ(content->rows["Measure Data"],
            (QList<QStringList>{{"Name", "Value"}, {"Urms", "230.00"}}));
  EXPECT_EQ(content->rows["Harmonics-U"],
            (QList<QStringList>{{"", "", "", "", "Phase(°)"}, {"1", "", "", "", ""}}));
  EXPECT_TRUE(content->nonText.isEmpty()) << content->nonText.join(' ').toStdString();
  // After the old file is replaced, no temporary or side file may remain in the folder.
  EXPECT_EQ(Files(), QStringList{"book.xls"});
}

// Rows are zero-based, so 1048575 is the last row allowed and 1048576 throws. Rows also may not go
// back: once row 1048575 is written, row 5 throws.
TEST_F(WorkbookWriterTest, RowsBeyondTheFormatOrBehindTheLastWrittenAreErrors) {
  platform::WorkbookWriter book;
  const int sheet = book.AddSheet(QStringLiteral("Flick"));
  book.WriteText(sheet, 1048575, 0, QStringLiteral("last row"));
  EXPECT_THROW(book.WriteText(sheet, 1048576, 0, QStringLiteral("x")), platform::FileError);
  EXPECT_THROW(book.WriteText(sheet, 5, 0, QStringLiteral("x")), platform::FileError);
}

TEST_F(WorkbookWriterTest, AFailedSaveLeavesTheOldFileAndNothingElse) {
  WriteOld("book.xls");
  {
    platform::WorkbookWriter book;
    // The save fails with FileError because the folder does not exist.
    EXPECT_THROW(book.SaveAs(Path("missing/book.xls")), platform::FileError);
  }
  {
    platform::WorkbookWriter book;
    const int sheet = book.AddSheet(QStringLiteral("Flick"));
    for (int row = 0; row < 20000; ++row)
      book.WriteText(sheet, row, 0, QStringLiteral("row %1 of a long table").arg(row));
    // The 4096-byte limit makes the 20000-row save fail partway. Even then book.xls must keep its
    // old contents, and no partial file may be left behind.
    testsupport::FileSizeLimit limit(4096);
    EXPECT_THROW(book.SaveAs(Path("book.xls")), platform::FileError);
  }
  EXPECT_EQ(Read("book.xls"), "old contents");
  EXPECT_EQ(Files(), QStringList{"book.xls"});
}

}  // namespace
