// Flicker, clock and status end to end: the fake meter's answers reach
// their views, and "Set" writes the user's time to the meter.

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "meter_console/flicker_list.h"
#include "platform/text_format.h"
#include "tests/main_window/session_fixture.h"

namespace sessiontest {
namespace {

using testsupport::ClockRecord;
using testsupport::FlickerRecord;
using testsupport::MeterStamp;
using testsupport::StatusRecord;

QDateTime Wall(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST_F(MeterSession, FlickerClockAndStatusReachTheirViewsAndSetWritesTheEditedTime) {
  platform::ScopedUserFormats formats{QLocale(QStringLiteral("en_US"))};
  meter->QueueAnswers(FakeMeter::kFlicker,
                      {FlickerRecord(MeterStamp(2024, 5, 17, 8, 30, 0), 0.5f, 0.25f)});
  meter->QueueAnswers(FakeMeter::kStatus, {StatusRecord(1, 0, 1)});
  meter->SetRecord(FakeMeter::kDateTime, ClockRecord(MeterStamp(2023, 1, 2, 3, 4, 5)));
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());

  // The first status answer says the meter records: the pages go off; the
  // next says it is idle again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Recording(); }, kSettleMs));
  EXPECT_FALSE(window->pnlSet->isEnabled());
  EXPECT_FALSE(window->pnlSetup->isEnabled());
  EXPECT_FALSE(window->lblRecording->isHidden());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->pnlSet->isEnabled(); }, kSettleMs));
  EXPECT_TRUE(window->lblRecording->isHidden());

  const QAbstractItemModel* flick = window->lvFlick->model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return flick->rowCount() >= 1; }, kSettleMs));
  EXPECT_EQ(flick->index(0, 0).data().toString(), "1");
  EXPECT_EQ(flick->index(0, 1).data().toString(), "2024/05/17 08:30:00");
  EXPECT_EQ(flick->index(0, 2).data().toString(), "0.50");
  EXPECT_EQ(flick->index(0, 3).data().toString(), "0.25");
  EXPECT_EQ(window->dtedtAnalyzer->dateTime(), Wall(2023, 1, 2, 3, 4, 5));

  window->dtedtLocal->setFocus();
  window->dtedtLocal->setDateTime(Wall(2024, 5, 17, 12, 0, 0));
  QTest::mouseClick(window->btnSetDateTime, Qt::LeftButton);
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kSetTime, 1));
  EXPECT_EQ(meter->ClockWrites(), std::vector<int64_t>{MeterStamp(2024, 5, 17, 12, 0, 0)});
  EXPECT_EQ(
      CountFrames({0xA0, 0xA1, 0xA2, 0xA3, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00,
                   0x1F, 0x01, 0x00, 0x48, 0xCD, 0x0C, 0x42, 0xB2, 0x16, 0x00, 0x55, 0x02}),
      1u);
  // The write's answer released the poll, which goes on.
  const std::size_t measured = meter->CountOf(FakeMeter::kMeasure);
  EXPECT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, measured + 5, 2500));

  // Disconnected, "Set" sends nothing; the views keep what they showed.
  window->mmMeterConnect->trigger();
  ASSERT_FALSE(window->FPort->Actived());
  window->btnSetDateTimeClick();
  QTest::qWait(100);
  EXPECT_EQ(meter->CountOf(FakeMeter::kSetTime), 1u);
  EXPECT_EQ(window->dtedtAnalyzer->dateTime(), Wall(2023, 1, 2, 3, 4, 5));
  EXPECT_GE(flick->rowCount(), 1);
}

}  // namespace
}  // namespace sessiontest
