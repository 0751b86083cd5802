// Event files read from disk, and the texts and values the event list and
// the waveforms make of their records, without a window.

#include "sd_records/event_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QLocale>
#include <bit>
#include <cmath>
#include <limits>

#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "sd_records/event_texts.h"
#include "tests/support/card_builder.h"

namespace {

using testsupport::CardBuilder;
using testsupport::EventRecord;

// Writes event files onto a temporary card with CardBuilder, reads them back through
// ReadEventFile, and checks the file status and the field each record value lands in. It then
// feeds the parsed records to the text and value helpers that the event list and the charts use.
// Parsed is the shared route from one EventRecord to one parsed item, so most tests set a record
// field by field and assert on what comes out. Checks that depend on the number format first pin
// the locale with ScopedUserFormats, because the expected texts assume C or German separators.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The meter's no-value mark, a finite pattern.
const float kNoValue = std::bit_cast<float>(0x4997E5E0u);

// Writes one record into a fresh card's file and returns its parsed item. The EXPECTs report any
// read that did not yield exactly one event, and an empty list falls back to a value-initialised
// item, so front() is never called on an empty list.
TcdEventListItem_Typedef Parsed(const EventRecord& record) {
  CardBuilder card;
  const TEventFile file = ReadEventFile(card.EventFile("e.kev", {record}));
  EXPECT_EQ(file.Status, TEventFileStatus::Read);
  EXPECT_EQ(file.Events.size(), 1u);
  return file.Events.empty() ? TcdEventListItem_Typedef{} : file.Events.front();
}

TEST(EventFile, ReadsWholeRecordsAndIgnoresOtherSizes) {
  CardBuilder card;
  const QByteArray one = testsupport::EventRecordBytes({});
  // The sizes tried are 0 bytes, one record, two records, and one record plus a stray byte. Only
  // whole, non-empty multiples of the record size are Read, with one event per record; the rest
  // are Ignored with no events, and no case sets an Error text.
  struct Case {
    QByteArray content;
    TEventFileStatus status;
    size_t events;
  } const cases[] = {
      {{}, TEventFileStatus::Ignored, 0},
      {one, TEventFileStatus::Read, 1},
      {one + one, TEventFileStatus::Read, 2},
      {one + 'x', TEventFileStatus::Ignored, 0},
  };
  for (const Case& c : cases) {
    const TEventFile file = ReadEventFile(card.File("e.kev", c.content));
    // The content size is streamed with each failure to tell the cases apart.
    EXPECT_EQ(file.Status, c.status) << c.content.size();
    EXPECT_EQ(file.Events.size(), c.events) << c.content.size();
    EXPECT_TRUE(file.Error.isEmpty());
  }
}

TEST(EventFile, FindsEveryFieldItReadsAtItsOffset) {
  // Each field gets a value unlike its neighbours, and the first and last slot of each array are
  // set. A field read from the wrong offset, or an array cut short, then shows up as a mismatch.
  EventRecord r;
  r.index = 0x01020304;
  r.eventClass = 1;
  r.status = 2;
  r.year = 2014;
  // Month 13 and ms 0xFFFFFFFF are outside calendar range, and the expectations below show the
  // reader keeps them as stored rather than checking them.
  r.month = 13;
  r.day = 31;
  r.hour = 23;
  r.minute = 59;
  r.second = 58;
  r.ms = 0xFFFFFFFF;
  r.u = {1.5f};
  // Padding to 300 samples makes slot 299 exist so it can be set; aux gets the same treatment up
  // to 512 just below.
  r.u.resize(300, 0);
  r.u[299] = -299.5f;
  r.i = {2.5f};
  r.i.resize(300, 0);
  r.i[299] = -3.25f;
  r.aux.resize(512, 0);
  r.aux[0] = 7;
  r.aux[511] = -511;
  r.threshold = 253;
  r.occur = 260.5f;
  r.worst = 270.25f;
  r.vtRatio = 10;
  r.ctRatio = 20;
  r.clamp = 0.5f;

  const TcdEventListItem_Typedef e = Parsed(r);
  EXPECT_EQ(e.index, 0x01020304u);
  EXPECT_EQ(e.time.year, 2014);
  EXPECT_EQ(e.time.month, 13);
  EXPECT_EQ(e.time.day, 31);
  EXPECT_EQ(e.time.hour, 23);
  EXPECT_EQ(e.time.minute, 59);
  EXPECT_EQ(e.time.second, 58);
  EXPECT_EQ(e.time.ms, 0xFFFFFFFFu);
  EXPECT_EQ(e.data[0].U, 1.5f);
  EXPECT_EQ(e.data[0].I, 2.5f);
  EXPECT_EQ(e.data[299].U, -299.5f);
  EXPECT_EQ(e.data[299].I, -3.25f);
  EXPECT_EQ(e.AuxData[0], 7);
  EXPECT_EQ(e.AuxData[511], -511);
  EXPECT_EQ(e.Event.EventThreshold, 253);
  EXPECT_EQ(e.Event.EventOccur, 260.5f);
  EXPECT_EQ(e.Event.WorstOccur, 270.25f);
  EXPECT_EQ(e.Event.EventStatus, 2);
  EXPECT_EQ(e.Event.EventClass, 1);
  EXPECT_EQ(e.U_VT_RATIO, 10);
  EXPECT_EQ(e.I_CT_RATIO, 20);
  EXPECT_EQ(e.Clamp, 0.5f);
}

TEST(EventFile, AFileThatCannotBeReadFailsWithItsNameAndTheReason) {
  CardBuilder card;
  // This path on the card is never created, so the open fails and the error must carry both the
  // path and the system's reason.
  const QString missing = card.Path("KQV71/EVENT/A/gone.kev");
  const TEventFile file = ReadEventFile(missing);
  EXPECT_EQ(file.Status, TEventFileStatus::Failed);
  EXPECT_TRUE(file.Events.empty());
  EXPECT_TRUE(file.Error.contains(missing)) << file.Error.toStdString();
  EXPECT_TRUE(file.Error.contains("No such file")) << file.Error.toStdString();

  // A FIFO by an event file's name would block the open until a writer came.
  const QString fifo = card.Path("fifo.kev");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The read has to come back as Failed with the path in its error rather than wait, otherwise the
  // test itself would hang on this line.
  const TEventFile noFile = ReadEventFile(fifo);
  EXPECT_EQ(noFile.Status, TEventFileStatus::Failed);
  EXPECT_TRUE(noFile.Error.contains(fifo));

  // A size no meter writes is refused before anything is allocated for it.
  const qint64 huge = (cEventFileMaxEvents + 1) * static_cast<qint64>(cEventRecordSize);
  const QString big = card.SparseFile("big.kev", huge);
  const TEventFile tooBig = ReadEventFile(big);
  EXPECT_EQ(tooBig.Status, TEventFileStatus::Failed);
  EXPECT_TRUE(tooBig.Error.contains(big));
  EXPECT_TRUE(tooBig.Error.contains(QString::number(huge))) << tooBig.Error.toStdString();
}

TEST(EventTexts, ClassNamesCoverTheTableAndNothingBeyondIt) {
  // EventTypeNames fills the table that EventClassText looks classes up in.
  const TEventStrs strs = EventTypeNames();
  struct Case {
    int eventClass;
    const char* text;
  } const cases[] = {{1, "TRANSIENT"}, {2, "SWELL"},  {3, "DIP"}, {4, "INTRPT"}, {5, "INRUSH"},
                     {6, "FREQ+"},     {7, "FREQ-"},  {8, ""},    {12, ""},      {20, ""},
                     {21, "UHARM"},    {22, "IHARM"}, {0, ""},    {23, ""},      {255, ""}};
  // The cases cover each named class, the unnamed gap from 8 to 20 inside the table, and values
  // below and above it (0, 23, 255); every unnamed class gives an empty text.
  for (const Case& c : cases)
    EXPECT_EQ(EventClassText(strs, static_cast<uint8_t>(c.eventClass)), c.text) << c.eventClass;
  // A default TEventStrs holds no names, so even class 1 gives an empty text.
  EXPECT_EQ(EventClassText(TEventStrs{}, 1), "") << "before the names are filled in";
}

TEST(EventTexts, ListRowsShowTheStoredValuesPadded) {
  const TEventStrs strs = EventTypeNames();
  // In the expected texts the number column shows index + 1, so 4 gives "5" and ~0u wraps to "0".
  // Date and time are zero-padded but not range-checked, so hour 99 and second 255 print as
  // stored. The ms field is padded to three digits and widens for 1234 or 4294967295. Status 0
  // reads IN, while 1 and 2 both read OUT.
  struct Case {
    uint32_t index;
    uint16_t year;
    uint8_t month, day, hour, minute, second;
    uint32_t ms;
    uint8_t eventClass, status;
    const char* texts[ecColumnCount];
  } const cases[] = {
      {4, 2014, 6, 6, 10, 9, 8, 7, 3, 0, {"5", "2014/06/06", "10:09:08.007", "DIP", "IN"}},
      {~0u, 2014, 6, 6, 10, 9, 8, 7, 3, 1, {"0", "2014/06/06", "10:09:08.007", "DIP", "OUT"}},
      {0, 2014, 6, 6, 10, 9, 8, 7, 12, 2, {"1", "2014/06/06", "10:09:08.007", "", "OUT"}},
      {0, 5, 13, 0, 99, 0, 255, ~0u, 255, 0, {"1", "0005/13/00", "99:00:255.4294967295", "", "IN"}},
      {0, 65535, 6, 6, 10, 9, 8, 1234, 0, 0, {"1", "65535/06/06", "10:09:08.1234", "", "IN"}},
  };
  for (const Case& c : cases) {
    EventRecord r;
    r.index = c.index;
    r.year = c.year;
    r.month = c.month;
    r.day = c.day;
    r.hour = c.hour;
    r.minute = c.minute;
    r.second = c.second;
    r.ms = c.ms;
    r.eventClass = c.eventClass;
    r.status = c.status;
    const TcdEventListItem_Typedef e = Parsed(r);
    // Every column is checked for every case, and the date text is streamed to say which case
    // failed.
    for (int column = 0; column < ecColumnCount; ++column)
      EXPECT_EQ(EventListText(e, static_cast<TEventColumn>(column), strs), c.texts[column])
          << c.texts[ecDate] << " column " << column;
  }
}

TEST(EventTexts, OverlaysShowThresholdAndLevelAndTheWorstOnlyForStatusOne) {
  // The C locale makes the decimal separator '.', which the expected texts below rely on.
  const platform::ScopedUserFormats c(QLocale::c());
  TcdEvent_Typedef e{};
  e.EventThreshold = 253;
  e.EventOccur = 198.4f;
  e.WorstOccur = 150;
  // Statuses 0 and 2 both give two overlays; only status 1 adds the third, Worst.
  for (uint8_t status : {0, 1, 2}) {
    e.EventStatus = status;
    const QList<TEventOverlay> overlays = EventOverlays(e, "%.2f");
    ASSERT_EQ(overlays.size(), status == 1 ? 3 : 2) << int(status);
    EXPECT_EQ(overlays[0].Text, "Threshold = 253.00");
    EXPECT_EQ(overlays[0].Color, clMenuHighlight);
    // The overlays sit 130 pixels apart, at X = 3, 133 and 263.
    EXPECT_EQ(overlays[0].X, 3);
    EXPECT_EQ(overlays[1].Text, "Level = 198.40");
    EXPECT_EQ(overlays[1].Color, clYellow);
    EXPECT_EQ(overlays[1].X, 133);
    if (status == 1) {
      EXPECT_EQ(overlays[2].Text, "Worst = 150.00");
      EXPECT_EQ(overlays[2].Color, clYellow);
      EXPECT_EQ(overlays[2].X, 263);
    }
  }

  // Under the German locale the same "%.2f" format yields a comma, so EventOverlays formats
  // through the user's locale and not through plain printf.
  const platform::ScopedUserFormats german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(EventOverlays(e, "%.2f")[0].Text, "Threshold = 253,00");
  // Values that are no numbers show the formatter's marks, not "NAN"/"INF".
  const struct {
    float value;
    const char* text;
  } marks[] = {{kInf, "Threshold = OL"},
               {-kInf, "Threshold = -OL"},
               {kNaN, "Threshold = -"},
               {kNoValue, "Threshold = -"}};
  // Each mark in turn is set as the threshold and only the first overlay is checked: +inf gives
  // OL, -inf gives -OL, and NaN and the no-value mark both give "-".
  for (const auto& m : marks) {
    e.EventThreshold = m.value;
    EXPECT_EQ(EventOverlays(e, "%.2f")[0].Text, m.text);
  }
}

TEST(EventTexts, ChartValuesKeepNumbersAndTurnTheNoValueMarkIntoAGap) {
  EventRecord r;
  // Only six voltage and two current samples are set, yet each wave below still has 300 values.
  r.u = {1.5f, kNaN, kInf, -kInf, kNoValue, -2};
  r.i = {kNoValue, 3};
  r.aux.resize(512);
  for (int k = 0; k < 512; ++k) r.aux[k] = float(k);
  const TcdEventListItem_Typedef e = Parsed(r);

  // NaN and the no-value mark both come out as NaN, which the chart draws as a gap, while the
  // infinities pass through unchanged.
  const TArrOfDouble u = EventWaveValues(e, TEventWave::Voltage);
  ASSERT_EQ(u.size(), 300);
  EXPECT_EQ(u[0], 1.5);
  EXPECT_TRUE(std::isnan(u[1]));
  EXPECT_EQ(u[2], std::numeric_limits<double>::infinity());
  EXPECT_EQ(u[3], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(u[4]));
  EXPECT_EQ(u[5], -2);
  const TArrOfDouble i = EventWaveValues(e, TEventWave::Current);
  ASSERT_EQ(i.size(), 300);
  EXPECT_TRUE(std::isnan(i[0]));
  EXPECT_EQ(i[1], 3);
  // The transient wave gives 256 values although the record stores 512 aux samples; since aux[k] =
  // k, index 255 reading 255 shows the first 256 are taken in order.
  const TArrOfDouble aux = EventWaveValues(e, TEventWave::Transient);
  ASSERT_EQ(aux.size(), 256);
  EXPECT_EQ(aux[255], 255);
}

// Fixture that pins the C locale and keeps a default formatter, then renders a single cursor
// readout from a record through Parsed.
class EventReadout : public ::testing::Test {
 protected:
  // Gives nullopt where EventReadoutText declines, which the cases show for an index outside the
  // stored samples.
  std::optional<QString> Readout(const EventRecord& r, TEventWave wave, int index) {
    return EventReadoutText(Parsed(r), wave, index, formatter);
  }
  // This member is declared before formatter, so it is constructed before the formatter and
  // destroyed after it.
  platform::ScopedUserFormats formats{QLocale::c()};
  TValueFormatter formatter;  // DC limits of a meter that sent no formats yet
};

TEST_F(EventReadout, WritesTheStoredSampleWithTheRecordsRatio) {
  EventRecord r;
  r.u.assign(300, 0);
  r.u[7] = 230.5f;
  r.u[299] = 2000;  // beyond the DC voltage limit at ratio 1
  r.i.assign(300, 0);
  r.i[7] = 1.5f;
  r.aux.assign(512, 0);
  r.aux[511] = 0.5f;
  // The current is scaled by ctRatio 10 and clamp 1.
  r.ctRatio = 10;
  r.clamp = 1;
  // Indexes are padded to three digits. Index 300 and index -1 fall outside the 300 voltage and
  // current samples and give nullopt, and the transient readout reaches index 511 of its 512
  // samples. A finite value over the limit reads "+OL", while infinity reads "OL" in the later
  // test.
  const struct {
    TEventWave wave;
    int index;
    std::optional<QString> text;
  } cases[] = {
      {TEventWave::Voltage, 7, "Cursor(007): 230.50"},
      {TEventWave::Voltage, 299, "Cursor(299): +OL"},
      {TEventWave::Voltage, 300, std::nullopt},
      {TEventWave::Voltage, -1, std::nullopt},
      {TEventWave::Current, 7, "Cursor(007): 1.50"},  // ratio 10: one decimal fewer
      {TEventWave::Current, 300, std::nullopt},
      // Beyond the 256 drawn points: every stored sample can be read out.
      {TEventWave::Transient, 511, "Cursor(511): 0.50"},
      {TEventWave::Transient, 512, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Readout(r, c.wave, c.index), c.text) << int(c.wave) << " at " << c.index;
}

TEST_F(EventReadout, RatiosThatCannotScaleCountAsOne) {
  EventRecord r;
  r.u = {230.5f};
  r.i = {1.5f};
  // As the rows show, the current's ratio is ctRatio × clamp. The products 0 × 5, -1 × 1, 1 × NaN
  // and 1e30 × 1e30 (which overflows float to infinity) all count as 1, so those rows read like
  // the first: 2 decimals for voltage and 3 for current. Only the last row, with large but finite
  // ratios, scales, and it prints zeros.
  const struct {
    float vt, ct, clamp;
    const char* voltage;
    const char* current;
  } cases[] = {
      {1, 1, 1, "Cursor(000): 230.50", "Cursor(000): 1.500"},
      {0, 0, 5, "Cursor(000): 230.50", "Cursor(000): 1.500"},
      {-1, -1, 1, "Cursor(000): 230.50", "Cursor(000): 1.500"},
      {kNaN, 1, kNaN, "Cursor(000): 230.50", "Cursor(000): 1.500"},
      {kInf, 1e30f, 1e30f, "Cursor(000): 230.50", "Cursor(000): 1.500"},  // product overflows
      {1e30f, 1e30f, 1, "Cursor(000): 0.00", "Cursor(000): 0.000"},
  };
  for (const auto& c : cases) {
    r.vtRatio = c.vt;
    r.ctRatio = c.ct;
    r.clamp = c.clamp;
    EXPECT_EQ(Readout(r, TEventWave::Voltage, 0), c.voltage) << c.vt;
    EXPECT_EQ(Readout(r, TEventWave::Current, 0), c.current) << c.ct << " x " << c.clamp;
  }
}

TEST_F(EventReadout, SamplesThatAreNoNumbersShowTheFormattersMarks) {
  EventRecord r;
  // Only index 0 of aux is set, so only that transient sample is read below.
  r.u = {kNaN, kInf, -kInf, kNoValue};
  r.aux = {kInf};
  for (const auto& [index, text] :
       {std::pair{0, "Cursor(000): -"}, std::pair{1, "Cursor(001): OL"},
        std::pair{2, "Cursor(002): -OL"}, std::pair{3, "Cursor(003): -"}})
    EXPECT_EQ(Readout(r, TEventWave::Voltage, index), text);
  EXPECT_EQ(Readout(r, TEventWave::Transient, 0), "Cursor(000): OL");
}

}  // namespace
