// The trend export's settings dialog: how it looks when made, and which
// ranges its OK takes, with the warning and the focus of each it refuses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTimeEdit>

#include "platform/date_time.h"
#include "sd_records/ufrmExportSet.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;

// The expected warnings, compared as whole strings with the text each scripted message box
// records, so a change to the dialog's wording must be made here too.
const QString kEndBeforeStart =
    QStringLiteral("The end time must be greater than or equal to the start time.");
const QString kInvalid = QStringLiteral("The parameter is invalid,please check.");

// The record runs from 2024-01-05 10:00:00.500 to 2024-01-07 12:00:00.
const TDateTime kRecordStart = EncodeDate(2024, 1, 5) + EncodeTime(10, 0, 0, 500);
// The start's 500 ms lets the cases below check that the pickers keep milliseconds: one
// millisecond earlier must already be refused.
const TDateTime kRecordStop = EncodeDate(2024, 1, 7) + EncodeTime(12, 0, 0, 0);

// The dialog as constructed, before any bound is set: a fixed size, since the minimum equals the
// maximum, only the close button among the four title-bar hints checked, and all three statistics
// ticked.
TEST(TrendExportDialog, IsAFixedBoxWithACloseButtonAndAllStatisticsTicked) {
  TfrmTrendExportSet dialog;
  EXPECT_EQ(dialog.windowTitle(), "Trend Export Setting");
  EXPECT_EQ(dialog.size(), QSize(428, 219));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(dialog.GroupBox1->title(), " Range ");
  EXPECT_EQ(dialog.GroupBox2->title(), " Value ");
  for (const QCheckBox* box : {dialog.cbAvg, dialog.cbMin, dialog.cbMax}) {
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // Finding each box by its object name shows that the name matches the member, which the focus
    // checks of the range test depend on.
    EXPECT_EQ(dialog.findChild<QCheckBox*>(box->objectName()), box);
  }
  EXPECT_EQ(dialog.BitBtn1->text(), "OK");
  EXPECT_EQ(dialog.findChild<QPushButton*>("btnDefault")->text(), "Default");
}

// Each bound is split over a date picker and a time picker, and Default restores both pairs from
// the stored bounds after the user has changed them.
TEST(TrendExportDialog, BoundsGoIntoThePickersToTheMillisecondAndDefaultPutsThemBack) {
  TfrmTrendExportSet dialog;
  dialog.SetStartTime(kRecordStart);
  dialog.SetStopTime(kRecordStop);
  EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2024, 1, 5));
  EXPECT_EQ(dialog.dtpStartTime->time(), QTime(10, 0, 0, 500));
  EXPECT_EQ(dialog.dtpStopDate->date(), QDate(2024, 1, 7));
  EXPECT_EQ(dialog.dtpStopTime->time(), QTime(12, 0));

  dialog.dtpStartDate->setDate(QDate(2024, 1, 6));
  dialog.dtpStopTime->setTime(QTime(1, 2, 3));
  dialog.btnDefaultClick();
  EXPECT_EQ(dialog.dtpStartDate->date(), QDate(2024, 1, 5));
  EXPECT_EQ(dialog.dtpStartTime->time(), QTime(10, 0, 0, 500));
  EXPECT_EQ(dialog.dtpStopTime->time(), QTime(12, 0));
}

// One range to type in: the four picker values, then the expected warning and the object name of
// the control that should hold the focus afterwards.
struct RangeCase {
  const char* name;
  QDate startDate;
  QTime startTime;
  QDate stopDate;
  QTime stopTime;
  QString warning;    // empty: accepted
  const char* focus;  // the control that has the focus after a warning
};

// Each case types its range into a fresh dialog holding the record's bounds and presses OK. An
// accepted range closes the dialog and becomes StartTime and StopTime. A refused one shows exactly
// one warning, keeps the dialog open with the old bounds, and moves the focus to the picker that
// is out of range, or leaves it where it was when the end precedes the start.
TEST(TrendExportDialog, OkTakesARangeWithinTheRecordAndKeepsTheUserOtherwise) {
  const QDate day5(2024, 1, 5), day6(2024, 1, 6), day7(2024, 1, 7);
  const RangeCase cases[] = {
      {"the bounds themselves", day5, QTime(10, 0, 0, 500), day7, QTime(12, 0), {}, ""},
      {"equal start and end", day6, QTime(8, 0), day6, QTime(8, 0), {}, ""},
      {"equal at the last point", day7, QTime(12, 0), day7, QTime(12, 0), {}, ""},
      {"a later day at an earlier hour", day6, QTime(9, 0), day6, QTime(23, 0), {}, ""},
      {"end before start", day6, QTime(9, 0), day6, QTime(8, 0), kEndBeforeStart, "cbMax"},
      // The order of the checks: an end before the start is named first.
      {"end before start, both too early", QDate(2024, 1, 4), QTime(9, 0), QDate(2024, 1, 4),
       QTime(8, 0), kEndBeforeStart, "cbMax"},
      {"start on the day before", QDate(2024, 1, 4), QTime(23, 0), day6, QTime(8, 0), kInvalid,
       "dtpStartDate"},
      {"start a millisecond early", day5, QTime(10, 0, 0, 499), day6, QTime(8, 0), kInvalid,
       "dtpStartTime"},
      {"start and end outside", QDate(2024, 1, 4), QTime(11, 0), QDate(2024, 1, 8), QTime(8, 0),
       kInvalid, "dtpStartDate"},
      {"end a second late", day6, QTime(8, 0), day7, QTime(12, 0, 1), kInvalid, "dtpStopTime"},
      {"end the next day, earlier hour", day6, QTime(8, 0), QDate(2024, 1, 8), QTime(11, 0),
       kInvalid, "dtpStopDate"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Records each message box the dialog raises in boxes.boxes, starting empty for every case.
    testsupport::ScriptedDialogs boxes;
    TfrmTrendExportSet dialog;
    dialog.SetStartTime(kRecordStart);
    dialog.SetStopTime(kRecordStop);
    // Showing the dialog lets the hide on acceptance be seen through isVisible, and cbMax gets the
    // focus as a marker, so a refusal that does not move the focus reports cbMax.
    dialog.show();
    dialog.cbMax->setFocus();
    dialog.dtpStartDate->setDate(c.startDate);
    dialog.dtpStartTime->setTime(c.startTime);
    dialog.dtpStopDate->setDate(c.stopDate);
    dialog.dtpStopTime->setTime(c.stopTime);
    dialog.BitBtn1Click();

    if (c.warning.isEmpty()) {
      EXPECT_TRUE(boxes.boxes.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(dialog.isVisible());
      // Accepted bounds must equal the picker fields exactly, milliseconds included; the first
      // case gives back kRecordStart itself.
      EXPECT_EQ(dialog.StartTime(),
                EncodeDate(c.startDate.year(), c.startDate.month(), c.startDate.day()) +
                    EncodeTime(c.startTime.hour(), c.startTime.minute(), c.startTime.second(),
                               c.startTime.msec()));
      EXPECT_EQ(dialog.StopTime(),
                EncodeDate(c.stopDate.year(), c.stopDate.month(), c.stopDate.day()) +
                    EncodeTime(c.stopTime.hour(), c.stopTime.minute(), c.stopTime.second(),
                               c.stopTime.msec()));
      continue;
    }
    // ASSERT ends the case before boxes[0] is read from an empty list.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.toStdString(), c.warning.toStdString());
    EXPECT_EQ(boxes.boxes[0].type, platform::MsgType::Warning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // ASSERT ends the case before a null focus widget is dereferenced.
    ASSERT_NE(dialog.focusWidget(), nullptr);
    EXPECT_EQ(dialog.focusWidget()->objectName().toStdString(), c.focus);
    // The bounds stay as they were for the next try.
    EXPECT_EQ(dialog.StartTime(), kRecordStart);
    EXPECT_EQ(dialog.StopTime(), kRecordStop);
  }
}

// The pickers hold whole milliseconds, so after Default the start shows .500 s while the stored
// bound is .50012 s; OK must still accept it, and StartTime is only required to stay within a
// millisecond of the stored bound.
TEST(TrendExportDialog, DefaultRangePassesForABoundBetweenMilliseconds) {
  // The meter stamps in 10-microsecond units: a start of .50012 s shows,
  // and is checked, as .500 s.
  testsupport::ScriptedDialogs boxes;
  TfrmTrendExportSet dialog;
  // 0.00012 s converted to the day fraction that TDateTime values are added in here.
  const TDateTime start = kRecordStart + 0.00012 / platform::SecsPerDay;
  dialog.SetStartTime(start);
  dialog.SetStopTime(kRecordStop + 0.00012 / platform::SecsPerDay);
  // Moving the start date first means Default has to rewrite the pickers rather than find them
  // already right.
  dialog.dtpStartDate->setDate(QDate(2024, 1, 6));
  dialog.btnDefaultClick();
  dialog.BitBtn1Click();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NEAR(dialog.StartTime(), start, 1e-3 / platform::SecsPerDay);
}

}  // namespace
