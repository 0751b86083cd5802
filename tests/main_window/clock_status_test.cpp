// The clock group and the status labels of the settings panel, driven
// through their decoders and end to end from the fake meter.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "platform/text_format.h"
#include "tests/main_window/session_fixture.h"

namespace {

using sessiontest::FakeMeter;
using sessiontest::kSettleMs;
using sessiontest::MeterSession;
using testsupport::Bytes;
using testsupport::ClockRecord;
using testsupport::FlickerRecord;
using testsupport::MeterStamp;
using testsupport::StatusRecord;

QDateTime Wall(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// The PC's clock as the editors hold it: the local wall-clock time.
QDateTime WallNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return QDateTime(now.date(), now.time(), Qt::UTC);
}

class ClockAndStatus : public ::testing::Test {
 protected:
  void Clock(const Bytes& record) { window->ProcessGetDateTime(record.data(), record.size()); }
  void Status(const Bytes& record) {
    window->ProcessSystemStatusData(record.data(), record.size());
  }

  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

TEST_F(ClockAndStatus, TheGroupSitsInTheSettingsPanelWithItsControls) {
  auto* group = window->pnlSet->findChild<QGroupBox*>(QStringLiteral("gbTime"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), " Time Infomation ");
  for (QWidget* control :
       {static_cast<QWidget*>(window->dtedtAnalyzer), static_cast<QWidget*>(window->dtedtLocal),
        static_cast<QWidget*>(window->btnSetDateTime)})
    EXPECT_TRUE(group->isAncestorOf(control)) << control->objectName().toStdString();
  EXPECT_TRUE(window->dtedtAnalyzer->isReadOnly());
  EXPECT_FALSE(window->dtedtLocal->isReadOnly());
  EXPECT_EQ(window->btnSetDateTime->text(), "Set");
  // The editors reach no date that the meter's clock cannot take.
  for (QDateTimeEdit* editor : {window->dtedtAnalyzer, window->dtedtLocal}) {
    EXPECT_GE(editor->minimumDate().year(), 1);
    EXPECT_EQ(editor->maximumDate(), QDate(9999, 12, 31));
  }
  for (QLabel* label : {window->lblRecording, window->lblEventing, window->lblMeter}) {
    EXPECT_TRUE(window->pnlSet->isAncestorOf(label));
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(label->font().bold());
  }
  EXPECT_EQ(window->lblRecording->text(), "Record");
  EXPECT_EQ(window->lblEventing->text(), "Event");
  EXPECT_EQ(window->lblMeter->text(), "DMM");
}

TEST_F(ClockAndStatus, AClockAnswerShowsTheMetersTimeAndThePcsUnlessTheUserEditsIt) {
  window->show();
  window->pnlSet->setEnabled(true);
  Clock(ClockRecord(MeterStamp(2024, 5, 17, 12, 0, 0)));
  EXPECT_EQ(window->FMeterDateTime, MeterStamp(2024, 5, 17, 12, 0, 0));
  EXPECT_EQ(window->dtedtAnalyzer->dateTime(), Wall(2024, 5, 17, 12, 0, 0));
  EXPECT_LE(std::abs(window->dtedtLocal->dateTime().secsTo(WallNow())), 2);

  // While the user edits the PC's time, only the meter's moves on.
  window->dtedtLocal->setFocus();
  window->dtedtLocal->setDateTime(Wall(2030, 1, 2, 3, 4, 5));
  Clock(ClockRecord(MeterStamp(2024, 5, 17, 12, 0, 2)));
  EXPECT_EQ(window->dtedtAnalyzer->dateTime(), Wall(2024, 5, 17, 12, 0, 2));
  EXPECT_EQ(window->dtedtLocal->dateTime(), Wall(2030, 1, 2, 3, 4, 5));

  // With no meter nothing is sent: a mouse click on Set leaves the focus,
  // and so the edit, where it is.
  QTest::mouseClick(window->btnSetDateTime, Qt::LeftButton);
  EXPECT_EQ(window->focusWidget(), window->dtedtLocal);

  // Once the focus has moved on to Set, the next answer shows the PC's time.
  window->btnSetDateTime->setFocus(Qt::TabFocusReason);
  Clock(ClockRecord(MeterStamp(2024, 5, 17, 12, 0, 4)));
  EXPECT_LE(std::abs(window->dtedtLocal->dateTime().secsTo(WallNow())), 2);
}

TEST_F(ClockAndStatus, ShortAnswersAndStampsThatAreNoDateLeaveBothEditors) {
  Clock(ClockRecord(MeterStamp(2024, 5, 17, 12, 0, 0)));
  window->dtedtLocal->setDateTime(Wall(2030, 1, 2, 3, 4, 5));
  const Bytes good = ClockRecord(MeterStamp(2025, 1, 1, 0, 0, 0));
  window->ProcessGetDateTime(good.data(), 7);
  EXPECT_EQ(window->FMeterDateTime, MeterStamp(2024, 5, 17, 12, 0, 0));
  for (int64_t stamp : {int64_t{-1}, int64_t{0}, MeterStamp(99, 12, 31, 0, 0, 0)})
    EXPECT_THROW(Clock(ClockRecord(stamp)), platform::EConvertError) << stamp;
  EXPECT_EQ(window->dtedtAnalyzer->dateTime(), Wall(2024, 5, 17, 12, 0, 0));
  EXPECT_EQ(window->dtedtLocal->dateTime(), Wall(2030, 1, 2, 3, 4, 5));
}

TEST_F(ClockAndStatus, TheAnalyzerEditorPassesTheFocusOn) {
  window->show();
  window->pnlSet->setEnabled(true);
  window->dpSetting->raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->dtedtAnalyzer->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->focusWidget(), window->dtedtLocal);
}

TEST_F(ClockAndStatus, StatusShowsItsLabelsAndSwitchesTheSettingsPages) {
  struct Case {
    uint8_t recording, eventing, notMultimeter;
    bool record, event, dmm;
  };
  const Case cases[] = {
      {1, 0, 1, true, false, false}, {0, 0, 0, false, false, true}, {0, 0, 1, false, false, false},
      {0, 1, 1, false, true, false}, {1, 1, 0, true, true, true},   {2, 2, 2, false, false, false},
  };
  for (const Case& c : cases) {
    Bytes record = StatusRecord(c.recording, c.eventing, c.notMultimeter);
    record[2] = 0xA5;  // not read
    Status(record);
    const auto text = testing::Message()
                      << int(c.recording) << int(c.eventing) << int(c.notMultimeter);
    EXPECT_EQ(window->Recording(), c.record) << text;
    EXPECT_EQ(window->Eventing(), c.event) << text;
    EXPECT_EQ(window->IsDMMMode(), c.dmm) << text;
    EXPECT_EQ(!window->lblRecording->isHidden(), c.record) << text;
    EXPECT_EQ(!window->lblEventing->isHidden(), c.event) << text;
    EXPECT_EQ(!window->lblMeter->isHidden(), c.dmm) << text;
    const bool idle = !c.record && !c.event && !c.dmm;
    EXPECT_EQ(window->pnlSet->isEnabled(), idle) << text;
    EXPECT_EQ(window->pnlSetup->isEnabled(), idle) << text;
  }
  // Shorter than the status bytes: ignored.
  const Bytes recording = StatusRecord(1, 0, 1);
  window->ProcessSystemStatusData(recording.data(), 7);
  EXPECT_FALSE(window->Recording());
  EXPECT_TRUE(window->pnlSet->isEnabled());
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

  // A clock answer decoded between the press on Set and its release leaves
  // the edit, which the click sends.
  window->dtedtLocal->setFocus();
  window->dtedtLocal->setDateTime(Wall(2024, 5, 17, 12, 0, 0));
  QTest::mousePress(window->btnSetDateTime, Qt::LeftButton);
  const Bytes answer = ClockRecord(MeterStamp(2023, 1, 2, 3, 4, 5));
  window->ProcessGetDateTime(answer.data(), answer.size());
  QTest::mouseRelease(window->btnSetDateTime, Qt::LeftButton);
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kSetTime, 1));
  EXPECT_EQ(meter->ClockWrites(), std::vector<int64_t>{MeterStamp(2024, 5, 17, 12, 0, 0)});
  // Once sent, the editor follows the PC's clock again.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return std::abs(window->dtedtLocal->dateTime().secsTo(WallNow())) <= 2; }, kSettleMs));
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
