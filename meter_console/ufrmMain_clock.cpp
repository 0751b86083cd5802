// The clock group of the settings panel: the meter's clock beside the PC's,
// and the command that sets the meter's clock to the time the user chose.

#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <functional>

#include "meter_console/setting_controls.h"
#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"
#include "meter_protocol/byte_order.h"
#include "meter_protocol/uTypeDef.h"
#include "platform/qt_date_time.h"
#include "platform/text_format.h"

namespace {

// The editors show a wall-clock time as it stands, with no time zone (held
// as UTC), so a time in a daylight-saving gap is shown and sent unchanged.
// Qt's date editor reaches back to year 100 only.
QDateTime EditorMin() { return QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC); }
QDateTime EditorMax() { return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC); }

QDateTime EditorValue(platform::TDateTime Value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(Value);
  const QDateTime shown(QDate(p.Year, p.Month, p.Day),
                        QTime(p.Hour, p.Minute, p.Second, p.MilliSecond), Qt::UTC);
  if (shown < EditorMin()) throw platform::EConvertError("Date before the editor's range");
  return shown;
}

platform::TDateTime FromEditorValue(const QDateTime& Value) {
  const QDate d = Value.date();
  const QTime t = Value.time();
  return platform::EncodeDate(d.year(), d.month(), d.day()) +
         platform::EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

QDateTimeEdit* MakeDateTimeEditor(QWidget* parent, const char* name) {
  auto* editor = new QDateTimeEdit(parent);
  editor->setObjectName(QString::fromLatin1(name));
  editor->setTimeSpec(Qt::UTC);
  editor->setDateTimeRange(EditorMin(), EditorMax());
  const platform::LocaleFormats& formats = platform::UserFormats();
  editor->setDisplayFormat(formats.ShortDateFormat + u' ' + formats.LongTimeFormat);
  // Scrolling the page past the editors changes neither, nor brings the
  // focus to the local one, which would then stop following the PC's clock.
  LeaveWheelToPage(editor);
  return editor;
}

// Whether the user is in `control`: the window's focus is on it or inside it.
bool HoldsFocus(const QWidget& window, const QWidget& control) {
  const QWidget* focused = window.focusWidget();
  return focused != nullptr && (focused == &control || control.isAncestorOf(focused));
}

// Runs `enter` whenever the watched control receives the focus.
class FocusEnterFilter : public QObject {
 public:
  FocusEnterFilter(QObject* parent, std::function<void()> enter)
      : QObject(parent), FEnter(std::move(enter)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) FEnter();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FEnter;
};

}  // namespace

void TfrmMain::CreateTimeGroup() {
  QGroupBox* group = AddSettingGroup(pnlSet, QStringLiteral(" Time Infomation "));
  group->setObjectName(QStringLiteral("gbTime"));

  dtedtAnalyzer = MakeDateTimeEditor(group, "dtedtAnalyzer");
  dtedtAnalyzer->setReadOnly(true);
  dtedtAnalyzer->setButtonSymbols(QAbstractSpinBox::NoButtons);
  dtedtAnalyzer->installEventFilter(new FocusEnterFilter(dtedtAnalyzer, [this] {
    // Moved on once the focus change that brought it here has ended.
    QMetaObject::invokeMethod(this, &TfrmMain::dtedtAnalyzerEnter, Qt::QueuedConnection);
  }));

  dtedtLocal = MakeDateTimeEditor(group, "dtedtLocal");

  btnSetDateTime = new QPushButton(QStringLiteral("Set"), group);
  btnSetDateTime->setObjectName(QStringLiteral("btnSetDateTime"));
  // A press leaves the focus in dtedtLocal, so a clock answer decoded
  // between press and release cannot replace the user's edit before it is
  // sent; the click hands the focus on once the edit is out.
  btnSetDateTime->setFocusPolicy(Qt::TabFocus);
  connect(btnSetDateTime, &QPushButton::clicked, this, &TfrmMain::btnSetDateTimeClick);

  // The date and time need more room than the other pages' lists: the
  // button goes below them.
  auto* grid = static_cast<QGridLayout*>(group->layout());
  grid->addWidget(new QLabel(QStringLiteral("Analyzer:"), group), 0, 0);
  grid->addWidget(dtedtAnalyzer, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Local:"), group), 1, 0);
  grid->addWidget(dtedtLocal, 1, 1);
  grid->addWidget(btnSetDateTime, 2, 1, Qt::AlignRight);
}

void TfrmMain::ProcessGetDateTime(const uint8_t* Data, std::size_t Len) {
  // Shorter than a time stamp: not a clock answer.
  if (Len < sizeof FMeterDateTime) return;
  FMeterDateTime = static_cast<int64_t>(ReadU64LE(Data));
  // A stamp that is no date raises here and leaves both editors as they are.
  dtedtAnalyzer->setDateTime(EditorValue(GetDateTimeFromInt64(FMeterDateTime)));
  if (!HoldsFocus(*this, *dtedtLocal)) dtedtLocal->setDateTime(EditorValue(platform::Now()));
}

void TfrmMain::btnSetDateTimeClick() {
  if (!FPort->Actived()) return;
  uint8_t stamp[8];
  WriteU64LE(stamp,
             static_cast<uint64_t>(GetInt64FromeDateTime(FromEditorValue(dtedtLocal->dateTime()))));
  SendCommand(cmdSetTime, USBWrite, stamp, sizeof stamp);
  // The edit is out: the editor follows the PC's clock again, as it would
  // had the click put the focus on the button.
  if (HoldsFocus(*this, *dtedtLocal)) btnSetDateTime->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::dtedtAnalyzerEnter() {
  if (focusWidget() == dtedtAnalyzer) focusNextChild();
}
