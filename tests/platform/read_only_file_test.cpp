/*
 * Tests ReadOnlyFile, which is opened on a path and then read at given offsets. ReadAt succeeds
 * only when the whole requested range lies inside the file. A file cut short after Open makes the
 * read fail with a log line, not end the process. Open accepts only a regular file and returns
 * false for anything else.
 */
#include "platform/read_only_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtDebug>

namespace {

using platform::ReadOnlyFile;

class ReadOnlyFileTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary directory holding the ten bytes "0123456789". QFile closes
  // when it leaves scope, so the bytes are written before the test body runs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
  }
  QTemporaryDir dir;
  // Members are initialised in declaration order, so dir exists before filePath is called on it.
  QString path = dir.filePath("f.bin");
};

TEST_F(ReadOnlyFileTest, ReadsOnlyWhatTheFileHolds) {
  ReadOnlyFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Size(), 10u);
  char buf[4] = {};
  EXPECT_TRUE(file.ReadAt(6, buf, 4));
  EXPECT_EQ(QByteArray(buf, 4), "6789");
  // Offset 7 plus 4 bytes ends at 11, past the 10 bytes, so the read fails.
  EXPECT_FALSE(file.ReadAt(7, buf, 4));
  // At the largest offset, offset plus length overflows; the read is still refused.
  EXPECT_FALSE(file.ReadAt(~uint64_t{0}, buf, 1));
}

TEST_F(ReadOnlyFileTest, AFileThatShrinksAfterOpeningFailsTheReadNotTheProcess) {
  ReadOnlyFile file;
  ASSERT_TRUE(file.Open(path));
  // Size was 10 at Open, and the file now holds only 5 bytes.
  ASSERT_TRUE(QFile::resize(path, 5));
  // static lets a lambda with no capture use it, since qInstallMessageHandler takes a plain
  // function pointer.
  static QStringList log;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& line) { log.append(line); });
  char buf[4];
  // The log says where the file ended, not that the system failed a read.
  EXPECT_FALSE(file.ReadAt(6, buf, 4));
  EXPECT_FALSE(file.ReadAt(3, buf, 4));
  EXPECT_TRUE(file.ReadAt(1, buf, 4));
  qInstallMessageHandler(previous);
  EXPECT_EQ(log, QStringList({path + ": the file ended early: 4 more bytes wanted at offset 6",
                              path + ": the file ended early: 2 more bytes wanted at offset 5"}));
}

TEST_F(ReadOnlyFileTest, OnlyRegularFilesOpen) {
  ReadOnlyFile file;
  EXPECT_FALSE(file.Open(dir.filePath("missing")));
  EXPECT_FALSE(file.Open(dir.path()));
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Opening a FIFO for reading could block until a writer appears; Open must return false at once.
  EXPECT_FALSE(file.Open(fifo));  // without waiting for a writer
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
