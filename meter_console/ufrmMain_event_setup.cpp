// The event setup page: the switches and thresholds by which the meter
// records events, shown from every setup answer and written back one field
// at a time.

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <bit>

#include "meter_console/setting_controls.h"
#include "meter_console/ufrmMain.h"
#include "meter_protocol/setting_values.h"

namespace {

// The spin box's range for the harmonic order, set before SetEventOrder first gives it a value, so
// every value it is given lands inside 2..51.
constexpr int kOrderMin = 2;
constexpr int kOrderMax = 51;

}  // namespace

// --- Page -------------------------------------------------------------------

void TfrmMain::CreateEventSetupPage() {
  // Every control below is a child of this panel, so it is made first; disabling the panel at the
  // end disables them all at once.
  pnlSetup = MakeSettingPanel(dpSetup, "pnlSetup");

  // One item list shared by six switches: position 0 reads Disabled and 1 Enabled. Only the
  // harmonic switch gets a third position.
  const QStringList onOff = {"Disabled", "Enabled"};
  cbbEventEN = MakeSettingList(pnlSetup, "cbbEventEN", onOff);
  cbbEventHarmonicEN =
      MakeSettingList(pnlSetup, "cbbEventHarmonicEN", {"Disabled", "Voltage", "Current"});
  cbbEventFreqEN = MakeSettingList(pnlSetup, "cbbEventFreqEN", onOff);
  cbbEventInrshEN = MakeSettingList(pnlSetup, "cbbEventInrshEN", onOff);
  cbbEventTransientEN = MakeSettingList(pnlSetup, "cbbEventTransientEN", onOff);
  cbbEventSwellAndDipEN = MakeSettingList(pnlSetup, "cbbEventSwellAndDipEN", onOff);
  cbbEventVInterruptEN = MakeSettingList(pnlSetup, "cbbEventVInterruptEN", onOff);

  edtEventOrder = new QSpinBox(pnlSetup);
  edtEventOrder->setObjectName(QStringLiteral("edtEventOrder"));
  edtEventOrder->setRange(kOrderMin, kOrderMax);

  // Makes one right-aligned threshold edit on the panel. All eight thresholds come from here, so
  // each reports its focus-out to eventFilter.
  const auto edit = [this](const char* name) {
    auto* box = new QLineEdit(pnlSetup);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Left, changed or not, the edit sends its value (eventFilter).
    box->installEventFilter(this);
    return box;
  };
  edtEventHarmUpper = edit("edtEventHarmUpper");
  edtEventFreqUpper = edit("edtEventFreqUpper");
  edtEventFreqLower = edit("edtEventFreqLower");
  edtEventInrushCurrent = edit("edtEventInrushCurrent");
  edtEventInterruptV = edit("edtEventInterruptV");
  edtEventVSwellUpper = edit("edtEventVSwellUpper");
  edtEventVDipLower = edit("edtEventVDipLower");
  edtEventTransientV = edit("edtEventTransientV");

  QGroupBox* basic = AddSettingGroup(pnlSetup, QStringLiteral(" Basic "), true);
  AddSettingRow(basic, QStringLiteral("Event EN:"), cbbEventEN);
  AddSettingRow(basic, QStringLiteral("Harmonic EN:"), cbbEventHarmonicEN);
  AddSettingRow(basic, QStringLiteral("Frequence EN:"), cbbEventFreqEN);
  AddSettingRow(basic, QStringLiteral("Inrush EN:"), cbbEventInrshEN);
  AddSettingRow(basic, QStringLiteral("Transient EN:"), cbbEventTransientEN);
  AddSettingRow(basic, QStringLiteral("SwellAndDip EN:"), cbbEventSwellAndDipEN);
  AddSettingRow(basic, QStringLiteral("V.Interrupt EN:"), cbbEventVInterruptEN);
  QGroupBox* harmonic = AddSettingGroup(pnlSetup, QStringLiteral(" Harmonic "), true);
  AddSettingRow(harmonic, QStringLiteral("Order: "), edtEventOrder);
  AddSettingRow(harmonic, QStringLiteral("Harm.Upper: "), edtEventHarmUpper, QStringLiteral("%"));
  QGroupBox* frequency = AddSettingGroup(pnlSetup, QStringLiteral(" Freqence "), true);
  AddSettingRow(frequency, QStringLiteral("Upper: "), edtEventFreqUpper, QStringLiteral("Hz"));
  AddSettingRow(frequency, QStringLiteral("Lower: "), edtEventFreqLower, QStringLiteral("Hz"));
  QGroupBox* halfCycle = AddSettingGroup(pnlSetup, QStringLiteral(" 1/2 RMS"), true);
  AddSettingRow(halfCycle, QStringLiteral("Inrush Current: "), edtEventInrushCurrent,
                QStringLiteral("%"));
  AddSettingRow(halfCycle, QStringLiteral("Interrupt V: "), edtEventInterruptV,
                QStringLiteral("%"));
  AddSettingRow(halfCycle, QStringLiteral("V.Swell Upper: "), edtEventVSwellUpper,
                QStringLiteral("%"));
  AddSettingRow(halfCycle, QStringLiteral("V.Dip Lower: "), edtEventVDipLower, QStringLiteral("%"));
  QGroupBox* transient = AddSettingGroup(pnlSetup, QStringLiteral(" Transient "), true);
  AddSettingRow(transient, QStringLiteral("Voltage: "), edtEventTransientV, QStringLiteral("V"));

  // What the page shows before the first setup answer.
  SetEventOrder(kOrderMin);
  // Each threshold setter also stores its value in a field that ThresholdShown reads back, so
  // these defaults are what an untouched edit would send before any setup answer arrives.
  SetEventHarmUpper(1.0f);
  SetEventFrequenceUpper(40.0f);
  SetEventFrequenceLower(40.0f);
  SetEventInrushCurrent(0.0f);
  SetEventInterruptVoltage(0.0f);
  SetEventVSwellUpper(0.0f);
  SetEventVSwellLower(0.0f);
  SetEventTransientVoltage(0.0f);

  // The setters show what the meter holds without these signals: only the
  // user's changes are sent.
  for (QComboBox* box : {cbbEventEN, cbbEventHarmonicEN, cbbEventFreqEN, cbbEventInrshEN,
                         cbbEventTransientEN, cbbEventSwellAndDipEN, cbbEventVInterruptEN})
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { cbbEventENChange(box); });
  // SetEventOrder blocks the spin box's signals, so only the user's own steps reach
  // edtEventOrderPropertiesChange and are sent.
  connect(edtEventOrder, &QSpinBox::valueChanged, this,
          [this] { edtEventOrderPropertiesChange(edtEventOrder); });

  // Starts disabled. eventFilter sends nothing from a disabled edit, so no threshold leaves the
  // page while it stays so.
  pnlSetup->setEnabled(false);
}

// --- Setters ----------------------------------------------------------------

void TfrmMain::SetEventEn(uint8_t Value) {
  // Keeps the meter's byte as given. The list shows the position that ListPosition derives from
  // that byte and the list's item count: two here, three for the harmonic switch.
  FEventEn = Value;
  ShowListPosition(cbbEventEN, ListPosition(Value, cbbEventEN->count()));
}

void TfrmMain::SetEventHarmonicEn(uint8_t Value) {
  FEventHarmonicEn = Value;
  ShowListPosition(cbbEventHarmonicEN, ListPosition(Value, cbbEventHarmonicEN->count()));
}

void TfrmMain::SetEventFrequenceEn(uint8_t Value) {
  FEventFrequenceEn = Value;
  ShowListPosition(cbbEventFreqEN, ListPosition(Value, cbbEventFreqEN->count()));
}

void TfrmMain::SetEventInrushEn(uint8_t Value) {
  FEventInrushEn = Value;
  ShowListPosition(cbbEventInrshEN, ListPosition(Value, cbbEventInrshEN->count()));
}

void TfrmMain::SetEventTransientEn(uint8_t Value) {
  FEventTransientEn = Value;
  ShowListPosition(cbbEventTransientEN, ListPosition(Value, cbbEventTransientEN->count()));
}

void TfrmMain::SetEventSwellAndDipEn(uint8_t Value) {
  FEventSwellAndDipEn = Value;
  ShowListPosition(cbbEventSwellAndDipEN, ListPosition(Value, cbbEventSwellAndDipEN->count()));
}

void TfrmMain::SetEventVInterruptEn(uint8_t Value) {
  FEventVInterruptEn = Value;
  ShowListPosition(cbbEventVInterruptEN, ListPosition(Value, cbbEventVInterruptEN->count()));
}

void TfrmMain::SetEventOrder(uint32_t Value) {
  FEventOrder = Value;
  // An order outside 2..51 shows the nearer end of the range; nothing is
  // sent for it.
  const QSignalBlocker quiet(edtEventOrder);
  // The min comes before the cast, so a huge value cannot turn negative: 0xFFFFFFFF shows 51
  // rather than -1. A value below 2, such as 0, is raised to 2 by the spin box's own range.
  edtEventOrder->setValue(static_cast<int>(std::min<uint32_t>(Value, kOrderMax)));
}

// The edit holds only ThresholdText's rendering through FFormatter. The exact float stays in the
// caller's field, which is what an unmodified edit later sends.
void TfrmMain::ShowThreshold(QLineEdit* Edit, float Value) {
  // Also clears the edit's modified mark: until the user types, leaving the
  // edit sends the value just shown.
  Edit->setText(ThresholdText(Value, FFormatter));
}

void TfrmMain::SetEventHarmUpper(float Value) {
  FEventHarmUpper = Value;
  ShowThreshold(edtEventHarmUpper, Value);
}

void TfrmMain::SetEventFrequenceUpper(float Value) {
  FEventFrequenceUpper = Value;
  ShowThreshold(edtEventFreqUpper, Value);
}

void TfrmMain::SetEventFrequenceLower(float Value) {
  FEventFrequenceLower = Value;
  ShowThreshold(edtEventFreqLower, Value);
}

void TfrmMain::SetEventInrushCurrent(float Value) {
  FEventInrushCurrent = Value;
  ShowThreshold(edtEventInrushCurrent, Value);
}

void TfrmMain::SetEventInterruptVoltage(float Value) {
  FEventInterruptVoltage = Value;
  ShowThreshold(edtEventInterruptV, Value);
}

void TfrmMain::SetEventVSwellUpper(float Value) {
  FEventVSwellUpper = Value;
  ShowThreshold(edtEventVSwellUpper, Value);
}

// Fills the dip edit, not a swell edit. ThresholdShown pairs edtEventVDipLower with this same
// field, and the two must stay matched.
void TfrmMain::SetEventVSwellLower(float Value) {
  FEventVSwellLower = Value;
  ShowThreshold(edtEventVDipLower, Value);
}

void TfrmMain::SetEventTransientVoltage(float Value) {
  FEventTransientVoltage = Value;
  ShowThreshold(edtEventTransientV, Value);
}

// --- Handlers ---------------------------------------------------------------

void TfrmMain::cbbEventENChange(QComboBox* Sender) { cbbClampChange(Sender); }

void TfrmMain::edtEventOrderPropertiesChange(QSpinBox* Sender) {
  // SendSetting receives the spin box itself along with its value widened to 32 bits; a value of
  // 51 goes as 51.
  SendSetting(Sender, static_cast<uint32_t>(Sender->value()));
}

const float* TfrmMain::ThresholdShown(const QLineEdit* Edit) const {
  // Pairs each threshold edit with the field its setter fills. An edit missing here sends nothing
  // on focus-out, so a new threshold edit needs a row in this table as well as the event filter.
  const std::pair<QLineEdit * TfrmMain::*, const float TfrmMain::*> thresholds[] = {
      {&TfrmMain::edtEventHarmUpper, &TfrmMain::FEventHarmUpper},
      {&TfrmMain::edtEventFreqUpper, &TfrmMain::FEventFrequenceUpper},
      {&TfrmMain::edtEventFreqLower, &TfrmMain::FEventFrequenceLower},
      {&TfrmMain::edtEventInrushCurrent, &TfrmMain::FEventInrushCurrent},
      {&TfrmMain::edtEventInterruptV, &TfrmMain::FEventInterruptVoltage},
      {&TfrmMain::edtEventVSwellUpper, &TfrmMain::FEventVSwellUpper},
      {&TfrmMain::edtEventVDipLower, &TfrmMain::FEventVSwellLower},
      {&TfrmMain::edtEventTransientV, &TfrmMain::FEventTransientVoltage},
  };
  for (const auto& [edit, value] : thresholds)
    if (this->*edit == Edit) return &(this->*value);
  // Any other widget gets nullptr, including a line edit outside these eight.
  return nullptr;
}

void TfrmMain::edtEventHarmUpperExit(QLineEdit* Sender) {
  const float* shown = ThresholdShown(Sender);
  // Only the eight threshold edits get past here; for anything else nothing is sent.
  if (shown == nullptr) return;
  // An edit the user has not typed in shows the meter's value, whose text
  // need not read back ("2.0000M", "-"): that value goes back as it came.
  const float value = Sender->isModified() ? ThresholdFromText(Sender->text()) : *shown;
  // The float travels as its raw bit pattern: 1.0f goes as 0x3F800000, so the meter gets exactly
  // the bits of the shown or typed value.
  SendSetting(Sender, std::bit_cast<uint32_t>(value));
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    // The static_cast to QFocusEvent rests on the FocusOut check just made. qobject_cast gives
    // null for a watched object that is not a line edit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
    // Another window, a pop-up or the menu taking the focus does not leave
    // the edit; neither does the page being disabled under it (the meter
    // began recording, or went away).
    const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                      reason != Qt::MenuBarFocusReason;
    // edtEventHarmUpperExit serves all eight edits, not only the harmonic one; it tells them apart
    // through ThresholdShown.
    if (edit != nullptr && left && edit->isEnabled()) edtEventHarmUpperExit(edit);
  }
  // The event is always passed on and never consumed, so the edit still receives its own
  // focus-out.
  return QMainWindow::eventFilter(Watched, Event);
}
