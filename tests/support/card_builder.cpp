/*
 * Builds a fake card inside a scratch folder. Each builder method turns a root-relative path into
 * a full one with Path, makes the parent folders, writes the entry and returns its path. Every
 * step is checked with a gtest expectation, so a failure is reported but the test goes on.
 * EventRecordBytes lays one event out at fixed byte offsets, and EventFile joins those blocks.
 * SetModified and RenameEntry act on entries that already exist, so they must follow the call that
 * made them.
 */
#include "tests/support/card_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>

#include "meter_protocol/byte_order.h"

namespace testsupport {

QByteArray EventRecordBytes(const EventRecord& record) {
  // Every byte not written below keeps the filler, and the block is 4600 bytes whatever the record
  // holds.
  QByteArray bytes(4600, '\xA5');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  WriteU32LE(p + 8, record.index);
  WriteU16LE(p + 20, record.year);
  const uint8_t clock[] = {record.month, record.day, record.hour, record.minute, record.second};
  std::copy(std::begin(clock), std::end(clock), p + 22);
  WriteU32LE(p + 28, record.ms);
  // Voltage and current samples interleave in 8-byte pairs: sample j=2 puts u at offset 56 and i
  // at 60. Indices past a vector's end get 0, and items beyond 300 are dropped.
  for (int j = 0; j < 300; ++j) {
    WriteSingleLE(p + 40 + 8 * j, j < int(record.u.size()) ? record.u[j] : 0.0f);
    WriteSingleLE(p + 44 + 8 * j, j < int(record.i.size()) ? record.i[j] : 0.0f);
  }
  // Transient samples run from 2440 in 4-byte steps, up to 512 of them (ending at 4488).
  for (int k = 0; k < 512; ++k)
    WriteSingleLE(p + 2440 + 4 * k, k < int(record.aux.size()) ? record.aux[k] : 0.0f);
  // The event block starts at 4536, so the threshold lands at 4560 and the status byte at 4582.
  uint8_t* event = p + 4536;
  WriteSingleLE(event + 24, record.threshold);
  WriteSingleLE(event + 28, record.occur);
  WriteSingleLE(event + 32, record.worst);
  event[46] = record.status;
  event[47] = record.eventClass;
  WriteSingleLE(p + 4588, record.vtRatio);
  WriteSingleLE(p + 4592, record.ctRatio);
  WriteSingleLE(p + 4596, record.clamp);
  return bytes;
}

CardBuilder::CardBuilder() { EXPECT_TRUE(dir_.isValid()); }

void CardBuilder::MakeParent(const QString& relative) {
  EXPECT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).path())) << relative.toStdString();
}

QString CardBuilder::Folder(const QString& relative) {
  const QString path = Path(relative);
  EXPECT_TRUE(QDir().mkpath(path)) << relative.toStdString();
  return path;
}

QString CardBuilder::File(const QString& relative, const QByteArray& content) {
  MakeParent(relative);
  const QString path = Path(relative);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
  EXPECT_EQ(file.write(content), content.size());
  return path;
}

QString CardBuilder::Screenshot(const QString& relative, QSize size, QColor colour) {
  MakeParent(relative);
  const QString path = Path(relative);
  QImage picture(size, QImage::Format_RGB888);
  picture.fill(colour);
  QImageWriter writer(path, "bmp");
  EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
  return path;
}

QString CardBuilder::SparseFile(const QString& relative, qint64 size) {
  // File with no content creates an empty file, and resize then extends it to `size` without
  // writing data.
  const QString path = File(relative);
  QFile file(path);
  EXPECT_TRUE(file.resize(size)) << relative.toStdString();
  return path;
}

QString CardBuilder::Link(const QString& relative, const QString& target) {
  MakeParent(relative);
  const QString path = Path(relative);
  EXPECT_TRUE(QFile::link(target, path)) << relative.toStdString();
  return path;
}

void CardBuilder::SetModified(const QString& relative, const QDateTime& time) {
  // utimensat, unlike QFile, sets a folder's time too.
  const qint64 ms = time.toMSecsSinceEpoch();
  // The first entry leaves the access time as it is. The second splits milliseconds into seconds
  // and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
  const timespec times[2] = {{0, UTIME_OMIT}, {ms / 1000, (ms % 1000) * 1000000}};
  EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path(relative)).constData(), times, 0), 0)
      << relative.toStdString();
}

QString CardBuilder::EventFile(const QString& relative, const std::vector<EventRecord>& records) {
  QByteArray content;
  for (const EventRecord& record : records) content += EventRecordBytes(record);
  return File(relative, content);
}

QByteArray RenameEntry(const QString& path, const QByteArray& name) {
  const QByteArray old = QFile::encodeName(path);
  // Keeps everything up to and including the last '/', so only the final component changes. With
  // no '/', lastIndexOf gives -1, left(0) is empty and the result is the name alone.
  const QByteArray renamed = old.left(old.lastIndexOf('/') + 1) + name;
  EXPECT_EQ(std::rename(old.constData(), renamed.constData()), 0) << renamed.constData();
  return renamed;
}

}  // namespace testsupport
