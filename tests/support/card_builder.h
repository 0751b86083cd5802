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
#include <cstdint>
#include <vector>

#include "tests/support/temp_folder.h"

namespace testsupport {

// One stored event as a test states it. Samples not given are 0; the
// fields the program never reads (the meter's links, sequence numbers,
// time stamps, path) carry a filler, so reading one of them shows.
struct EventRecord {
  uint32_t index = 0;
  uint8_t eventClass = 3;
  uint8_t status = 0;
  uint16_t year = 2014;
  uint8_t month = 6, day = 6, hour = 10, minute = 9, second = 8;
  uint32_t ms = 7;
  std::vector<float> u, i;  // voltage and current, up to 300 samples each
  std::vector<float> aux;   // transient, up to 512 samples
  float threshold = 0, occur = 0, worst = 0;
  float vtRatio = 1, ctRatio = 1, clamp = 1;
};

// The 4600 bytes the meter stores for `record`, written field by field at
// their offsets.
QByteArray EventRecordBytes(const EventRecord& record);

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
  // An event file holding `records` in order.
  QString EventFile(const QString& relative, const std::vector<EventRecord>& records);

 private:
  void MakeParent(const QString& relative);

  ScratchFolder dir_;
};

// Gives the entry at `path` the name `name`, bytes that need not be UTF-8
// (as a card written by another system has them), in its own folder, and
// returns its full path under that name. The card's folder is removed by
// its bytes, so it goes with the rest.
QByteArray RenameEntry(const QString& path, const QByteArray& name);

}  // namespace testsupport
