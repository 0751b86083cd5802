#pragma once
// Writes an SD card the way the meter leaves it into a temporary folder, so
// a card test states its card in a few lines. Paths are relative to the
// card's root (the drive) and written with "/"; the folders on the way are
// made. Builders of other card files (event files, trend recordings) write
// into Folder(...) or Path(...) of the same card.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class CardBuilder {
 public:
  CardBuilder();

  // The card's root, without and with the trailing "/" (the drive entry
  // as the drive list holds it).
  QString Root() const { return dir_.path(); }
  QString Drive() const { return dir_.path() + QLatin1Char('/'); }
  QString Path(const QString& relative) const { return Drive() + relative; }

  // Each returns the full path of what it made.
  QString Folder(const QString& relative);
  QString File(const QString& relative, const QByteArray& content = {});
  // A real Windows bitmap of `size`, filled with `colour`, whatever the
  // name's extension.
  QString Screenshot(const QString& relative, QSize size = {320, 240},
                     QColor colour = QColor(0, 96, 160));
  // A file of `size` bytes that takes no room on disk.
  QString SparseFile(const QString& relative, qint64 size);
  // A symbolic link to `target` (as written: relative to the link's folder
  // or absolute).
  QString Link(const QString& relative, const QString& target);
  void SetModified(const QString& relative, const QDateTime& time);

 private:
  void MakeParent(const QString& relative);

  QTemporaryDir dir_;
};

}  // namespace testsupport
