// Any bytes as an event file on the card: the reader takes whole records
// or nothing, and every text and value the event view makes of a record
// comes out without a crash, without "nan" or "inf", and within its bounds.
// The readout is checked at its bounds and at one sample per wave, chosen
// by fields the program never reads (pLH, pRL, Focus): the formatter behind
// it has a harness of its own, and formatting all 1112 samples of every
// record made a run ten times slower.
//
// Input: the file's bytes.

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "meter_protocol/value_formatter.h"
#include "sd_records/event_file.h"
#include "sd_records/event_texts.h"

namespace {

void Check(bool ok, const char* what, const QString& text = {}) {
  if (ok) return;
  std::fprintf(stderr, "event file: %s %s\n", what, text.toUtf8().constData());
  std::abort();
}

void CheckText(const QString& text, const char* what) {
  Check(!text.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
            !text.contains(QLatin1String("inf"), Qt::CaseInsensitive),
        what, text);
}

// One file for the whole run, in the temporary folder, removed at exit.
// Each input is written over the last and the file cut to its size: a file
// truncated to nothing and written again is flushed to disk when closed
// (ext4), which made that write the slowest step of a run.
class Scratch {
 public:
  Scratch() {
    path_ = QFile::encodeName(QDir::tempPath()) + "/fuzz_event_file_XXXXXX";
    fd_ = ::mkstemp(path_.data());
    Check(fd_ >= 0, "no temporary file");
    name_ = QFile::decodeName(path_);
  }
  ~Scratch() {
    ::close(fd_);
    ::unlink(path_.constData());
  }

  const QString& Name() const { return name_; }
  void Write(const uint8_t* data, size_t size) const {
    Check(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size), "short write");
    Check(::ftruncate(fd_, static_cast<off_t>(size)) == 0, "cannot size the file");
  }

 private:
  QByteArray path_;
  QString name_;
  int fd_ = -1;
};

void CheckReadout(const TcdEventListItem_Typedef& e, TEventWave wave, int index, int last,
                  const TValueFormatter& formatter) {
  const std::optional<QString> text = EventReadoutText(e, wave, index, formatter);
  Check(text.has_value() == (index >= 0 && index <= last), "readout bound");
  if (text) {
    Check(text->startsWith(QLatin1String("Cursor(")), "readout", *text);
    CheckText(*text, "readout");
  }
}

void CheckRecord(const TcdEventListItem_Typedef& e, const TEventStrs& strs,
                 const TValueFormatter& formatter) {
  QString texts[ecColumnCount];
  for (int column = 0; column < ecColumnCount; ++column) {
    texts[column] = EventListText(e, static_cast<TEventColumn>(column), strs);
    CheckText(texts[column], "list text");
  }
  Check(texts[ecDate].size() >= 10, "short date");
  Check(texts[ecTime].size() >= 12, "short time");

  const QList<TEventOverlay> overlays = EventOverlays(e.Event, QStringLiteral("%.2f"));
  Check(overlays.size() == (e.Event.EventStatus == 1 ? 3 : 2), "overlay count");
  for (const TEventOverlay& overlay : overlays) CheckText(overlay.Text, "overlay");

  Check(EventWaveValues(e, TEventWave::Voltage).size() == cEventWaveformPoints, "voltage points");
  Check(EventWaveValues(e, TEventWave::Current).size() == cEventWaveformPoints, "current points");
  Check(EventWaveValues(e, TEventWave::Transient).size() == cEventAuxDrawnPoints,
        "transient points");

  const struct {
    TEventWave wave;
    int last;
    uint32_t chosen;
  } waves[] = {{TEventWave::Voltage, cEventWaveformPoints - 1, e.pLH},
               {TEventWave::Current, cEventWaveformPoints - 1, e.pRL},
               {TEventWave::Transient, cEventAuxPoints - 1, e.Focus}};
  for (const auto& w : waves) {
    for (const int index : {-1, 0, w.last, w.last + 1})
      CheckReadout(e, w.wave, index, w.last, formatter);
    CheckReadout(e, w.wave, static_cast<int>(w.chosen % static_cast<uint32_t>(w.last + 1)), w.last,
                 formatter);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
  scratch.Write(data, size);

  const TEventFile file = ReadEventFile(scratch.Name());
  if (size == 0 || size % cEventRecordSize != 0) {
    Check(file.Status == TEventFileStatus::Ignored && file.Events.empty(), "odd size read");
    return 0;
  }
  Check(file.Status == TEventFileStatus::Read, "whole records not read", file.Error);
  Check(file.Events.size() == size / cEventRecordSize, "record count");
  Check(std::memcmp(file.Events.data(), data, size) == 0, "records differ from the file");

  static const TEventStrs strs = EventTypeNames();
  const TValueFormatter formatter;
  for (const TcdEventListItem_Typedef& e : file.Events) CheckRecord(e, strs, formatter);
  return 0;
}
