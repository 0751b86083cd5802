// Any bytes as an event file on the card: the reader takes whole records
// or nothing, and every text and value the event view makes of a record
// comes out without a crash, without "nan" or "inf", and within its bounds.
//
// Input: the file's bytes.

#include <unistd.h>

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
  const QString lower = text.toLower();
  Check(!lower.contains(QLatin1String("nan")) && !lower.contains(QLatin1String("inf")), what, text);
}

// One file for the whole run, rewritten for each input.
const QString& TheFile() {
  static const QString name = [] {
    char path[] = "/tmp/fuzz_event_file_XXXXXX";
    const int fd = ::mkstemp(path);
    Check(fd >= 0, "no temporary file");
    ::close(fd);
    return QString::fromLocal8Bit(path);
  }();
  return name;
}

void CheckRecord(const TcdEventListItem_Typedef& e, const TEventStrs& strs,
                 const TValueFormatter& formatter) {
  for (int column = 0; column < ecColumnCount; ++column)
    CheckText(EventListText(e, static_cast<TEventColumn>(column), strs), "list text");
  Check(EventListText(e, ecDate, strs).size() >= 10, "short date");
  Check(EventListText(e, ecTime, strs).size() >= 12, "short time");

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
  } waves[] = {{TEventWave::Voltage, cEventWaveformPoints - 1},
               {TEventWave::Current, cEventWaveformPoints - 1},
               {TEventWave::Transient, cEventAuxPoints - 1}};
  for (const auto& w : waves) {
    for (int index = -1; index <= w.last + 1; ++index) {
      const std::optional<QString> text = EventReadoutText(e, w.wave, index, formatter);
      Check(text.has_value() == (index >= 0 && index <= w.last), "readout bound");
      if (text) {
        Check(text->startsWith(QLatin1String("Cursor(")), "readout", *text);
        CheckText(*text, "readout");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* out = std::fopen(TheFile().toLocal8Bit().constData(), "wb");
  Check(out != nullptr, "cannot write the file");
  Check(size == 0 || std::fwrite(data, 1, size, out) == size, "short write");
  std::fclose(out);

  const TEventFile file = ReadEventFile(TheFile());
  if (size == 0 || size % cEventRecordSize != 0) {
    Check(file.Status == TEventFileStatus::Ignored && file.Events.empty(), "odd size read");
    return 0;
  }
  Check(file.Status == TEventFileStatus::Read, "whole records not read", file.Error);
  Check(file.Events.size() == size / cEventRecordSize, "record count");
  Check(std::memcmp(file.Events.data(), data, size) == 0, "records differ from the file");

  const TEventStrs strs = EventTypeNames();
  const TValueFormatter formatter;
  for (const TcdEventListItem_Typedef& e : file.Events) CheckRecord(e, strs, formatter);
  return 0;
}
