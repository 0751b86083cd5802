#include "tests/support/card_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace testsupport {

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
  const timespec times[2] = {{0, UTIME_OMIT}, {ms / 1000, (ms % 1000) * 1000000}};
  EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path(relative)).constData(), times, 0), 0)
      << relative.toStdString();
}

}  // namespace testsupport
