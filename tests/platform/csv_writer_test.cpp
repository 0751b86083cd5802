// The CSV writer: its bytes, its quoting, and that a failed write never
// takes the place of an older file.

#include "platform/csv_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace {

// TempFolder supplies Path, Write, Read and Files. WriteOld seeds a file with "old contents" so a
// test can check it survived.
class CsvWriterTest : public ::testing::Test, protected testsupport::TempFolder {
 protected:
  void WriteOld(const char* name) const { ASSERT_TRUE(Write(name, "old contents")); }
};

// Only fields holding a comma, quote, CR or LF are quoted, and inner quotes are doubled. Spaces
// and semicolons pass unquoted, the degree sign is written as two UTF-8 bytes, and an empty text
// writes nothing between its commas.
TEST_F(CsvWriterTest, FieldsAreJoinedLinesEndInCrLfAndOnlySpecialFieldsAreQuoted) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {QStringLiteral("plain"), "plain"},
      {QString(), ""},
      {QStringLiteral("0,50"), "\"0,50\""},
      {QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\""},
      {QStringLiteral("a\rb"), "\"a\rb\""},
      {QStringLiteral("a\nb"), "\"a\nb\""},
      {QStringLiteral("Phase(°)"), "Phase(\xC2\xB0)"},
      {QStringLiteral(" spaced; "), " spaced; "},
  };
  QByteArray expected;
  {
    platform::CsvWriter csv(Path("t.csv"));
    for (const Case& c : cases) {
      // Each text three times on its line: as text, as bytes already
      // encoded, and as bytes written straight into the buffer.
      const std::string utf8 = c.text.toUtf8().toStdString();
      csv.Field(c.text);
      csv.Field(std::string_view(utf8));
      // FieldBy gets a capacity (here 4 more than needed) and a callback that writes into the
      // buffer and returns the end of what it wrote. The expected line shows its bytes are quoted
      // exactly like the other two overloads.
      csv.FieldBy(utf8.size() + 4,
                  [&](char* first, char*) { return std::copy(utf8.begin(), utf8.end(), first); });
      csv.EndLine();
      expected += c.bytes + ',' + c.bytes + ',' + c.bytes + "\r\n";
    }
    // An EndLine with no fields writes a bare CRLF.
    csv.EndLine();
    expected += "\r\n";
    csv.Commit();
  }
  EXPECT_EQ(Read("t.csv"), expected);
}

TEST_F(CsvWriterTest, ManyFieldsFromACharBufferComeOutWhole) {
  // Far more than is buffered before a write.
  QByteArray expected;
  {
    platform::CsvWriter csv(Path("big.csv"));
    char buffer[16];
    for (int line = 0; line < 20000; ++line) {
      for (int field = 0; field < 10; ++field) {
        // snprintf returns the length without the terminating NUL, so the string_view holds just
        // the digits. The writer itself inserts the commas and the line end.
        const int n = std::snprintf(buffer, sizeof buffer, "%d.%d", line, field);
        csv.Field(std::string_view(buffer, static_cast<std::size_t>(n)));
        expected += QByteArray(buffer, n) + (field < 9 ? "," : "\r\n");
      }
      csv.EndLine();
    }
    csv.Commit();
  }
  EXPECT_EQ(Read("big.csv"), expected);
}

// Without Commit, destroying the writer leaves the old file. With Commit, the file is replaced.
// Files() proves no other file remains either way.
TEST_F(CsvWriterTest, ACommittedFileReplacesTheOldOneAndAnAbandonedOneLeavesIt) {
  WriteOld("a.csv");
  {
    platform::CsvWriter csv(Path("a.csv"));
    csv.Field(QStringLiteral("new"));
    csv.EndLine();
  }
  EXPECT_EQ(Read("a.csv"), "old contents");
  {
    platform::CsvWriter csv(Path("a.csv"));
    csv.Field(QStringLiteral("new"));
    csv.EndLine();
    csv.Commit();
  }
  EXPECT_EQ(Read("a.csv"), "new\r\n");
  EXPECT_EQ(Files(), QStringList{"a.csv"});
}

// A directory named taken.csv and a missing parent folder both make the constructor throw
// FileError, whose text begins with the path. Files() stays empty while the directory exists, so
// it lists files only.
TEST_F(CsvWriterTest, AFileThatCannotBeCreatedIsAnErrorNamingIt) {
  ASSERT_TRUE(QDir().mkdir(Path("taken.csv")));
  for (const char* name : {"taken.csv", "missing/a.csv"}) {
    try {
      platform::CsvWriter csv(Path(name));
      ADD_FAILURE() << name << " was created";
    } catch (const platform::FileError& e) {
      EXPECT_TRUE(e.Text().startsWith(QStringLiteral("Cannot create file \"") + Path(name)))
          << e.what();
    }
  }
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(CsvWriterTest, AWriteThatFailsHalfWayLeavesTheOldFileAndNoPartOfTheNew) {
  WriteOld("a.csv");
  {
    // About 1 MB of lines exceeds the 100000-byte cap, so a FileError must come out of the loop or
    // Commit. Afterwards a.csv keeps its old bytes and no partial file is left.
    testsupport::FileSizeLimit limit(100000);
    platform::CsvWriter csv(Path("a.csv"));
    const std::string field(1000, 'x');
    EXPECT_THROW(
        {
          for (int i = 0; i < 1000; ++i) {
            csv.Field(std::string_view(field));
            csv.EndLine();
          }
          csv.Commit();
        },
        platform::FileError);
  }
  EXPECT_EQ(Read("a.csv"), "old contents");
  EXPECT_EQ(Files(), QStringList{"a.csv"});
}

}  // namespace
