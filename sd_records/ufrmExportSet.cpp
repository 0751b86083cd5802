/*
 * Builds the trend export settings dialog and checks the range it returns. Each bound is kept as
 * one date-time value and shown split across a date picker and a time picker. The conversion goes
 * through whole milliseconds counted from day 0. OK joins the two pickers back into milliseconds
 * and compares them with the bounds the caller set. Only when the range passes does it store the
 * range back and accept the dialog. Default puts the bounds into the pickers again. Cancel rejects
 * the dialog and leaves the bounds unchanged.
 */
#include "sd_records/ufrmExportSet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>

#include "platform/dialogs.h"
#include "platform/text_format.h"
#include "sd_records/trend_time.h"

// Null until the program makes its dialog; an export may point it at its own dialog for the time
// it asks.
TfrmTrendExportSet* frmTrendExportSet = nullptr;

namespace {

constexpr int kFontPixels = 11;               // the main window's
constexpr int64_t kEpochJulianDay = 2415019;  // 1899-12-30, day 0 of a date-time value

// A date-time value as the two pickers hold it: its day and its time of
// day, to the millisecond.
struct TDayAndTime {
  int64_t Day = 0;
  int64_t TimeMs = 0;
  // Joins the parts back into one millisecond count, the form in which every range check compares.
  int64_t Ms() const { return Day * platform::MSecsPerDay + TimeMs; }
};

// Floor-divides the millisecond count so that TimeMs always lies in [0, MSecsPerDay). For example,
// ms = -1 truncates to day 0 with remainder -1. The remainder is negative, so day becomes -1 and
// TimeMs becomes 86399999, the last millisecond of the day before.
TDayAndTime Split(platform::TDateTime Value) {
  int64_t ms = 0;
  trend_time::ToMs(Value, ms);  // the bounds come from a record read without fault
  int64_t day = ms / platform::MSecsPerDay;
  if (ms % platform::MSecsPerDay < 0) --day;
  return {day, ms - day * platform::MSecsPerDay};
}

// The reverse of Show: the Julian day minus the epoch gives the day number, and the time editor
// gives milliseconds since midnight.
TDayAndTime Picked(const QDateEdit* Date, const QTimeEdit* Time) {
  return {Date->date().toJulianDay() - kEpochJulianDay, Time->time().msecsSinceStartOfDay()};
}

// The cast to int cannot overflow, because Split keeps TimeMs below one day's milliseconds.
void Show(QDateEdit* Date, QTimeEdit* Time, platform::TDateTime Value) {
  const TDayAndTime parts = Split(Value);
  Date->setDate(QDate::fromJulianDay(kEpochJulianDay + parts.Day));
  Time->setTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts.TimeMs)));
}

void Warn(QWidget* Owner, const QString& Text) {
  platform::MessageBox(Text, platform::MsgType::Warning, platform::MsgButtons::Ok, Owner);
}

// Sets the object name and geometry and hands back the same pointer with its own type, so each
// control is made, named and placed in one expression.
template <typename T>
T* Named(T* Widget, const char* Name, QRect Geometry) {
  Widget->setObjectName(QString::fromLatin1(Name));
  Widget->setGeometry(Geometry);
  return Widget;
}

QDateEdit* DatePicker(QWidget* Parent, const char* Name, QRect Geometry) {
  auto* picker = Named(new QDateEdit(Parent), Name, Geometry);
  picker->setDisplayFormat(platform::UserFormats().ShortDateFormat);
  picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  picker->setCalendarPopup(true);
  return picker;
}

QTimeEdit* TimePicker(QWidget* Parent, const char* Name, QRect Geometry) {
  auto* picker = Named(new QTimeEdit(Parent), Name, Geometry);
  picker->setDisplayFormat(platform::UserFormats().LongTimeFormat);
  return picker;
}

QCheckBox* Ticked(QWidget* Parent, const char* Name, const QString& Caption, QRect Geometry) {
  auto* box = Named(new QCheckBox(Caption, Parent), Name, Geometry);
  box->setChecked(true);
  return box;
}

}  // namespace

// A fixed size and no size grip, so the absolute geometries set in CreateControls always fit.
TfrmTrendExportSet::TfrmTrendExportSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmTrendExportSet"));
  setWindowTitle(QStringLiteral("Trend Export Setting"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFontPixels);
  setFont(font);
  setFixedSize(428, 219);
  setSizeGripEnabled(false);
  CreateControls();
}

void TfrmTrendExportSet::CreateControls() {
  // Made in the order the focus should travel.
  GroupBox1 = Named(new QGroupBox(QStringLiteral(" Range "), this), "GroupBox1", {8, 8, 409, 89});
  Label1 = Named(new QLabel(QStringLiteral("Start Time"), GroupBox1), "Label1", {14, 24, 62, 22});
  dtpStartDate = DatePicker(GroupBox1, "dtpStartDate", {80, 24, 112, 22});
  dtpStartTime = TimePicker(GroupBox1, "dtpStartTime", {198, 24, 96, 22});
  btnDefault =
      Named(new QPushButton(QStringLiteral("Default"), GroupBox1), "btnDefault", {312, 23, 80, 24});
  Label2 = Named(new QLabel(QStringLiteral("End Time"), GroupBox1), "Label2", {14, 56, 62, 22});
  dtpStopDate = DatePicker(GroupBox1, "dtpStopDate", {80, 56, 112, 22});
  dtpStopTime = TimePicker(GroupBox1, "dtpStopTime", {198, 56, 96, 22});
  Label1->setBuddy(dtpStartDate);
  Label2->setBuddy(dtpStopDate);

  GroupBox2 =
      Named(new QGroupBox(QStringLiteral(" Value "), this), "GroupBox2", {11, 103, 409, 61});
  cbAvg = Ticked(GroupBox2, "cbAvg", QStringLiteral("AVG"), {24, 26, 90, 22});
  cbMin = Ticked(GroupBox2, "cbMin", QStringLiteral("MIN"), {144, 26, 90, 22});
  cbMax = Ticked(GroupBox2, "cbMax", QStringLiteral("MAX"), {264, 26, 90, 22});

  const QStyle* look = style();
  BitBtn1 = Named(
      new QPushButton(look->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this),
      "BitBtn1", {264, 182, 75, 25});
  BitBtn2 = Named(new QPushButton(look->standardIcon(QStyle::SP_DialogCancelButton),
                                  QStringLiteral("Cancel"), this),
                  "BitBtn2", {345, 182, 75, 25});

  // Enter in a picker means OK, not Default.
  BitBtn1->setDefault(true);
  btnDefault->setAutoDefault(false);

  // Cancel goes straight to reject, so StartTime and StopTime still report the bounds that were
  // given.
  connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTrendExportSet::SetStartTime(platform::TDateTime Value) {
  FStartTime = Value;
  Show(dtpStartDate, dtpStartTime, Value);
}

void TfrmTrendExportSet::SetStopTime(platform::TDateTime Value) {
  FStopTime = Value;
  Show(dtpStopDate, dtpStopTime, Value);
}

void TfrmTrendExportSet::SetPointCount(int64_t Value) { FPointCount = Value; }

// FStartTime and FStopTime hold the given bounds until OK succeeds, so this always restores them.
void TfrmTrendExportSet::btnDefaultClick() {
  Show(dtpStartDate, dtpStartTime, FStartTime);
  Show(dtpStopDate, dtpStopTime, FStopTime);
}

// Compares in milliseconds, so a bound with a fraction of a second still passes when its pickers
// are left unchanged.
void TfrmTrendExportSet::BitBtn1Click() {
  const TDayAndTime s = Picked(dtpStartDate, dtpStartTime);
  const TDayAndTime e = Picked(dtpStopDate, dtpStopTime);
  const TDayAndTime first = Split(FStartTime);
  const TDayAndTime last = Split(FStopTime);
  if (s.Ms() > e.Ms()) {
    Warn(this, QStringLiteral("The end time must be greater than or equal to the start time."));
    return;
  }
  // Focus goes to the picker at fault. Because TimeMs never reaches a whole day, an earlier total
  // with a later day cannot happen, so the time branch runs only on the same day. For example,
  // with the start bound at day 10, 08:00 and the pick at day 10, 07:00, the days are equal and
  // the time is less, so the start time picker takes focus.
  if (s.Ms() < first.Ms()) {
    Warn(this, QStringLiteral("The parameter is invalid,please check."));
    if (s.Day < first.Day)
      dtpStartDate->setFocus();
    else if (s.TimeMs < first.TimeMs)
      dtpStartTime->setFocus();
    return;
  }
  // The same choice as above, mirrored for an end that lies after the last bound.
  if (e.Ms() > last.Ms()) {
    Warn(this, QStringLiteral("The parameter is invalid,please check."));
    if (e.Day > last.Day)
      dtpStopDate->setFocus();
    else if (e.TimeMs > last.TimeMs)
      dtpStopTime->setFocus();
    return;
  }
  // The chosen range replaces the bounds only here, after every check has passed.
  FStartTime = trend_time::FromMs(s.Ms());
  FStopTime = trend_time::FromMs(e.Ms());
  accept();
}
