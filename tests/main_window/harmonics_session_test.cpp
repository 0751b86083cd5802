// The harmonics and interharmonics panels filled by the poll, end to end
// from the fake meter. With KQV_SCREENSHOT_DIR set, the window is saved with
// each panel in front, to look at.

#include <QDir>
#include <QDockWidget>
#include <QPixmap>
#include <QTabWidget>

#include "charts/uPillarChart.h"
#include "platform/text_format.h"
#include "tests/main_window/session_fixture.h"
#include "tests/support/harmonic_records.h"

namespace sessiontest {
namespace {

using testsupport::HarmonicsRecord;
using testsupport::InterharmonicsRecord;

class SpectrumSession : public MeterSession {
 protected:
  void SetUp() override {
    // Data formats whose percent record admits 0 to 100 %.
    Bytes formats(560, 0);
    PutFloat(formats, tfPercent * 28 + 8, 100.0f);
    meter->SetRecord(FakeMeter::kDataFormat, formats);
    Bytes measure(160, 0);
    PutFloat(measure, 0, 50.0f);  // Freq
    meter->SetRecord(FakeMeter::kMeasure, measure);
  }

  QString Cell(QTreeWidget* list, int row, int column) const {
    return list->topLevelItem(row)->text(column);
  }

  void Screenshot(QDockWidget* panel, const char* name) {
    const QString dir = qEnvironmentVariable("KQV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    panel->raise();
    QTest::qWait(1500);
    ASSERT_TRUE(window->grab().save(QDir(dir).filePath(QString::fromLatin1(name))));
  }

  platform::ScopedUserFormats pin{QLocale::c()};
};

// A spectrum with a little of everything: falling odd orders, some even
// ones, an interharmonic group or two.
HarmonicsRecord Spectrum() {
  HarmonicsRecord record;
  const float fundamentals[] = {230.0f, 5.0f, 1150.0f};
  for (int c = 0; c < 3; ++c) {
    record.Set(c, 0, fundamentals[c] / 100, 0);
    record.Set(c, 1, fundamentals[c], c == 1 ? -30.0f : 0.0f);
    for (int n = 2; n < 52; ++n)
      record.Set(c, n, fundamentals[c] * (n % 2 ? 0.3f : 0.05f) / n, 10.0f * n);
  }
  record.Set(0, 3, 11.5f, 45.0f);
  return record;
}

InterharmonicsRecord Groups() {
  InterharmonicsRecord record;
  for (int n = 0; n < 52; ++n) {
    record.Set(0, n, 230.0f * 0.002f * (n % 7 + 1));
    record.Set(1, n, 5.0f * 0.004f * (n % 5 + 1));
  }
  return record;
}

TEST_F(SpectrumSession, ThePollFillsTheHarmonicsAndInterharmonicsPanels) {
  meter->SetRecord(FakeMeter::kHarmonics, Spectrum().bytes);
  meter->SetRecord(FakeMeter::kInterharmonics, Groups().bytes);
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Cell(window->lvHarmU, 3, 3) == "5.00" && Cell(window->lviHarmU, 3, 1) == "125.0";
      },
      kSettleMs))
      << Cell(window->lvHarmU, 3, 3).toStdString() << " "
      << Cell(window->lviHarmU, 3, 1).toStdString();
  EXPECT_EQ(Cell(window->lvHarmU, 3, 1), "150.0");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 2), "11.50");
  EXPECT_EQ(Cell(window->lvHarmU, 3, 4), "45.0");
  EXPECT_EQ(Cell(window->lvHarmI, 1, 3), "100.00");
  // The setup record's clamp 0 makes the current ratio 100: the current
  // phase loses its decimal.
  EXPECT_EQ(Cell(window->lvHarmI, 1, 4), "-30");
  EXPECT_EQ(Cell(window->lvHarmP, 1, 3), "100.00");
  EXPECT_EQ(Cell(window->lviHarmU, 1, 3), "0.40");
  EXPECT_EQ(window->FHarmUHRU[3], 5.0);

  Screenshot(window->dpMeasure200msHarmData, "harmonics.png");
  Screenshot(window->dpMeasure200msiHarmData, "interharmonics.png");
  window->pcHarmList->setCurrentIndex(1);
  window->pciHarmList->setCurrentIndex(1);
  Screenshot(window->dpMeasure200msHarmData, "harmonics_current.png");
  Screenshot(window->dpMeasure200msiHarmData, "interharmonics_current.png");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SpectrumSession, AnAnswerOfAnotherLengthLeavesWhatTheLastOneShowed) {
  // The first harmonics answer is whole; every later one a byte too long.
  Bytes tooLong = HarmonicsRecord().Set(0, 1, 100.0f).Set(0, 3, 50.0f).bytes;
  tooLong.push_back(0);
  meter->SetRecord(FakeMeter::kHarmonics, tooLong);
  meter->QueueAnswers(FakeMeter::kHarmonics, {Spectrum().bytes});
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kHarmonics, 5));
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kInterharmonics, 5));
  // What the first answer left; its ratio cells depend on whether the data
  // formats came before it.
  EXPECT_EQ(Cell(window->lvHarmU, 3, 2), "11.50");
  EXPECT_EQ(window->FHarmUHRU[3], 5.0);
  EXPECT_EQ(window->FMeasure200msHarmData[0][3].r, 11.5f);
}

}  // namespace
}  // namespace sessiontest
