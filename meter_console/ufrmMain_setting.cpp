// The settings page: the meter's measuring, recording and display settings,
// shown from every setup answer and written back one field at a time.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <bit>

#include "meter_console/setting_controls.h"
#include "meter_console/ufrmMain.h"
#include "meter_protocol/byte_order.h"
#include "meter_protocol/setting_values.h"
#include "platform/control_tag.h"

namespace {

// These are only suggestions in an editable list: the value sent is parsed from the box's text,
// not from an item's position, so a ratio not listed here can still be typed and sent.
const QStringList kVTRatioItems = {"1:1",   "5:1",    "10:1",   "20:1",   "50:1",
                                   "60:1",  "100:1",  "120:1",  "200:1",  "500:1",
                                   "600:1", "1000:1", "1200:1", "2000:1", "5000:1"};
// This has the VT list's first 13 entries; the 2000:1 and 5000:1 entries are left out.
const QStringList kCTRatioItems = {"1:1",   "5:1",   "10:1",  "20:1",  "50:1",   "60:1",  "100:1",
                                   "120:1", "200:1", "500:1", "600:1", "1000:1", "1200:1"};
// The position of the chosen item is the clamp value sent to the meter, so reordering these
// entries changes what each choice sets.
const QStringList kClampItems = {"Clamp 1000A", "Clamp 100A", "Clamp 10A", "1mV/1A",
                                 "10mV/1A",     "100mV/1A",   "1mV/3A",    "5A50mV"};
// Unlike the other lists, the voltage class is matched by item text in both directions, so the
// order here does not set the value sent.
const QStringList kVoltageClassItems = {"57.7V", "100V", "110V", "120V", "127V", "200V", "202V",
                                        "208V",  "220V", "230V", "240V", "277V", "347V", "380V",
                                        "400V",  "415V", "480V", "600V", "1000V"};
// Positions in the recording tables Data_Interval and Enable_Times.
const QStringList kDataIntervalItems = {"1 sec",  "2 sec",  "4 sec",  "8 sec",  "15 sec",
                                        "30 sec", "60 sec", "2 min",  "4 min",  "6 min",
                                        "12 min", "24 min", "48 min", "60 min", "2 hour"};
// As with the data intervals, the position is the value sent, so choosing "forever" sends 0.
const QStringList kEnableTimeItems = {
    "forever", "2 min",   "4 min",   "6 min",  "12 min", "24 min", "48 min",  "60 min",  "2 hour",
    "5 hour",  "10 hour", "24 hour", "2 days", "4 days", "8 days", "16 days", "30 days", "60 days"};

}  // namespace

// --- Page -------------------------------------------------------------------

void TfrmMain::CreateSettingPage() {
  // Below its groups the panel takes the clock and the meter's state.
  pnlSet = MakeSettingPanel(dpSetting, "pnlSet");

  // Only the two ratio lists are built editable; every other list accepts only its own items.
  const auto list = [this](const char* name, const QStringList& items, bool editable = false) {
    return MakeSettingList(pnlSet, name, items, editable);
  };
  cbbSetVTRatio = list("cbbSetVTRatio", kVTRatioItems, true);
  cbbCTRatio = list("cbbCTRatio", kCTRatioItems, true);
  cbbClamp = list("cbbClamp", kClampItems);
  cbbSetNorFreq = list("cbbSetNorFreq", {"50Hz", "60Hz"});
  cbbSetFreqSource = list("cbbSetFreqSource", {"Voltage", "Current"});
  cbbSetVolClass = list("cbbSetVolClass", kVoltageClassItems);
  cbbSetDataInterval = list("cbbSetDataInterval", kDataIntervalItems);
  cbbSetRepeateTimes =
      list("cbbSetRepeateTimes", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  cbbSetEnableTime = list("cbbSetEnableTime", kEnableTimeItems);
  cbbSetLanguage = list("cbbSetLanguage", {"English", "Chinese"});
  // No language is shown until a setup answer arrives. The signals are connected further down, so
  // clearing the choice here sends nothing.
  cbbSetLanguage->setCurrentIndex(-1);
  cbbSetBacklight = list("cbbSetBacklight", {"25%", "50%", "75%", "100%"});
  cbbSetBacklightAutoOff = list("cbbSetBacklightAutoOff", {"Disable", "Enable"});

  QGroupBox* measure = AddSettingGroup(pnlSet, QStringLiteral(" Measure "));
  AddSettingRow(measure, QStringLiteral("VT Ratio:"), cbbSetVTRatio);
  AddSettingRow(measure, QStringLiteral("CT Ratio:"), cbbCTRatio);
  AddSettingRow(measure, QStringLiteral("Clamp Type:"), cbbClamp);
  AddSettingRow(measure, QStringLiteral("Normal Frequence:"), cbbSetNorFreq);
  AddSettingRow(measure, QStringLiteral("Frequence Source:"), cbbSetFreqSource);
  AddSettingRow(measure, QStringLiteral("Voltage Class:"), cbbSetVolClass);
  QGroupBox* record = AddSettingGroup(pnlSet, QStringLiteral(" Record "));
  AddSettingRow(record, QStringLiteral("Data Interval:"), cbbSetDataInterval);
  AddSettingRow(record, QStringLiteral("Repeat Times:"), cbbSetRepeateTimes);
  AddSettingRow(record, QStringLiteral("Enable Time:"), cbbSetEnableTime);
  QGroupBox* display = AddSettingGroup(pnlSet, QStringLiteral(" Display "));
  AddSettingRow(display, QStringLiteral("Language:"), cbbSetLanguage);
  AddSettingRow(display, QStringLiteral("Backlight"), cbbSetBacklight);
  AddSettingRow(display, QStringLiteral("Backlight Auto Off:"), cbbSetBacklightAutoOff);

  // The setters show what the meter holds without these signals: only the
  // user's changes are sent.
  for (QComboBox* box :
       {cbbClamp, cbbSetNorFreq, cbbSetFreqSource, cbbSetDataInterval, cbbSetRepeateTimes,
        cbbSetEnableTime, cbbSetLanguage, cbbSetBacklightAutoOff})
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { cbbClampChange(box); });
  // editTextChanged fires on every keystroke, so typing "100" sends one ratio for "1", one for
  // "10" and one for "100".
  connect(cbbSetVTRatio, &QComboBox::editTextChanged, this,
          [this] { cbbSetVTRatioChange(cbbSetVTRatio); });
  connect(cbbCTRatio, &QComboBox::editTextChanged, this, [this] { cbbCTRatioChange(cbbCTRatio); });
  // The voltage class and backlight have their own handlers because their list positions are
  // converted before sending.
  connect(cbbSetVolClass, &QComboBox::currentIndexChanged, this,
          [this] { cbbSetVolClassChange(cbbSetVolClass); });
  connect(cbbSetBacklight, &QComboBox::currentIndexChanged, this,
          [this] { cbbSetBacklightChange(cbbSetBacklight); });

  // The page starts disabled, so no setting can be changed or sent from it until it is enabled.
  pnlSet->setEnabled(false);
}

// Each control gets its setup offset as its tag, and SendSetting reads that tag back as the
// parameter to write. FormCreate runs this after the settings and event setup pages are built,
// because every control in the table must already exist.
void TfrmMain::InitSetting() {
  using namespace setup_offset;
  const std::pair<QObject*, uint32_t> offsets[] = {
      {cbbSetVTRatio, VTRatio},
      {cbbCTRatio, CTRatio},
      {cbbClamp, Clamp},
      {cbbSetNorFreq, NormalFreq},
      {cbbSetFreqSource, FreqSource},
      {cbbSetVolClass, VoltageClass},
      {cbbSetDataInterval, DataInterval},
      {cbbSetRepeateTimes, RepeateTimes},
      {cbbSetEnableTime, EnableTime},
      {cbbSetLanguage, Language},
      {cbbSetBacklight, Backlight},
      {cbbSetBacklightAutoOff, BacklightAutoOff},
      {cbbEventEN, EventEn},
      {cbbEventHarmonicEN, EventHarmonicEn},
      {cbbEventFreqEN, EventFrequenceEn},
      {cbbEventInrshEN, EventInrushEn},
      {cbbEventTransientEN, EventTransientEn},
      {cbbEventSwellAndDipEN, EventSwellAndDipEn},
      {cbbEventVInterruptEN, EventVInterruptEn},
      {edtEventOrder, EventOrder},
      {edtEventHarmUpper, EventHarmUpper},
      {edtEventFreqUpper, EventFrequenceUpper},
      {edtEventFreqLower, EventFrequenceLower},
      {edtEventInrushCurrent, EventInrushCurrent},
      {edtEventInterruptV, EventInterruptVoltage},
      {edtEventVSwellUpper, EventVSwellUpper},
      {edtEventVDipLower, EventVSwellLower},
      {edtEventTransientV, EventTransientVoltage},
  };
  // The offsets are stored as int tags and turned back into uint32_t in SendSetting.
  for (const auto& [control, offset] : offsets)
    platform::SetControlTag(control, static_cast<int>(offset));
}

// --- The setup answer -------------------------------------------------------

void TfrmMain::ProcessSetupData(const uint8_t* Data, std::size_t Len) {
  // A shorter answer is no record; the pages keep what they show.
  if (!ReadSetupRecord(Data, Len, FSetupData)) return;
  // The formatter is updated from the ratio fields before the page is redrawn, so measurements
  // formatted after this answer use the new ratios.
  FFormatter.GetVDot(RatioFields(FSetupData));
  FFormatter.GetADot(RatioFields(FSetupData));
  ShowSetting();
}

// Each setter keeps the meter's raw value in its F field and shows it in the matching control, so
// the F fields always hold the last setup answer.
void TfrmMain::ShowSetting() {
  const TcdSMeasure_TypeDef& measure = FSetupData.Measure;
  const TcdSSetupRecord_TypeDef& recording = FSetupData.Setup._Record;
  const TcdSSetupSystem_Display_TypeDef& display = FSetupData.Setup._System.Display;
  SetSetVTRatio(measure.U_VT_RATIO);
  SetSetCTRatio(measure.I_CT_RATIO);
  // SetSetClamp takes a signed value, unlike the other list setters.
  SetSetClamp(static_cast<int32_t>(measure.Clamp));
  SetSetNormalFreq(measure.Wiring.U_class_freq);
  SetSetFreqSource(measure.FreqSource);
  SetSetVoltageClass(measure.Wiring.U_class);
  SetSetDataInterval(recording.Data_Interval);
  SetSetRepeateTimes(recording.Repate_Times);
  SetSetEnableTime(recording.Enable_Time);
  SetSetLanguage(display.Language);
  SetSetBacklight(display.BacklightRate);
  SetSetBacklightAutoOff(display.BacklightAutoOff);

  // A switch shows the field's lowest byte.
  const TcdSSetupEvent_Base_TypeDef& event = FSetupData.Event.Base;
  // For example, a field holding 0x0101 shows as 0x01.
  SetEventEn(static_cast<uint8_t>(event.ALL_EN));
  SetEventHarmonicEn(static_cast<uint8_t>(event.HarmonicsEn));
  SetEventFrequenceEn(static_cast<uint8_t>(event.FreqenceEN));
  SetEventInrushEn(static_cast<uint8_t>(event.InrushEN));
  SetEventTransientEn(static_cast<uint8_t>(event.TransientEN32));
  SetEventSwellAndDipEn(static_cast<uint8_t>(event.SwellandSagEN));
  SetEventVInterruptEn(static_cast<uint8_t>(event.Interrupt_EN));
  SetEventOrder(event.Harmonics);
  SetEventHarmUpper(event.Threshold);
  SetEventFrequenceUpper(event.Freq_High);
  SetEventFrequenceLower(event.Freq_Low);
  SetEventInrushCurrent(event.Irms_Inrush);
  SetEventInterruptVoltage(event.InterruptValue);
  SetEventVSwellUpper(event.SwellandSag_Swell);
  SetEventVSwellLower(event.SwellandSag_Sag);
  SetEventTransientVoltage(event.TransientValue);
}

// --- Setters ----------------------------------------------------------------

namespace {

// This shows a ratio as free text in the edit field rather than as a list item.
void ShowRatio(QComboBox* Box, float Value) {
  // The blocker stays active until this function returns, so neither call fires editTextChanged
  // and sends the shown value back to the meter.
  const QSignalBlocker quiet(Box);
  // No item stays chosen: picking any item afterwards is a change.
  Box->setCurrentIndex(-1);
  // The text shows even when the ratio matches no list entry.
  Box->setEditText(RatioText(Value));
}

}  // namespace

// The VT and CT ratios are floats, unlike the other settings, which are whole numbers.
void TfrmMain::SetSetVTRatio(float Value) {
  FSetVTRatio = Value;
  ShowRatio(cbbSetVTRatio, Value);
}

void TfrmMain::SetSetCTRatio(float Value) {
  FSetCTRatio = Value;
  ShowRatio(cbbCTRatio, Value);
}

void TfrmMain::SetSetClamp(int32_t Value) {
  FSetClamp = Value;
  ShowListPosition(cbbClamp, ListPosition(Value, cbbClamp->count()));
}

void TfrmMain::SetSetNormalFreq(uint32_t Value) {
  FSetNormalFreq = Value;
  ShowListPosition(cbbSetNorFreq, ListPosition(Value, cbbSetNorFreq->count()));
}

void TfrmMain::SetSetFreqSource(uint32_t Value) {
  FSetFreqSource = Value;
  ShowListPosition(cbbSetFreqSource, ListPosition(Value, cbbSetFreqSource->count()));
}

// The voltage class is stored as a value rather than a list position, so the item is found by
// text.
void TfrmMain::SetSetVoltageClass(uint32_t Value) {
  FSetVoltageClass = Value;
  // QComboBox::findText gives -1 when no item has that text.
  ShowListPosition(cbbSetVolClass, cbbSetVolClass->findText(VoltageClassItemText(Value)));
}

void TfrmMain::SetSetDataInterval(uint32_t Value) {
  FSetDataInterval = Value;
  ShowListPosition(cbbSetDataInterval, ListPosition(Value, cbbSetDataInterval->count()));
}

void TfrmMain::SetSetRepeateTimes(uint32_t Value) {
  FSetRepeateTimes = Value;
  ShowListPosition(cbbSetRepeateTimes, ListPosition(Value, cbbSetRepeateTimes->count()));
}

void TfrmMain::SetSetEnableTime(uint32_t Value) {
  FSetEnableTime = Value;
  ShowListPosition(cbbSetEnableTime, ListPosition(Value, cbbSetEnableTime->count()));
}

void TfrmMain::SetSetLanguage(uint32_t Value) {
  FSetLanguage = Value;
  ShowListPosition(cbbSetLanguage, ListPosition(Value, cbbSetLanguage->count()));
}

void TfrmMain::SetSetBacklight(uint32_t Value) {
  FSetBacklight = Value;
  // The backlight rate is turned into a list position by BacklightPosition; BacklightOfPosition
  // does the reverse when the user changes it.
  ShowListPosition(cbbSetBacklight, BacklightPosition(Value));
}

void TfrmMain::SetSetBacklightAutoOff(uint32_t Value) {
  FSetBacklightAutoOff = Value;
  ShowListPosition(cbbSetBacklightAutoOff, ListPosition(Value, cbbSetBacklightAutoOff->count()));
}

// --- Handlers ---------------------------------------------------------------

void TfrmMain::SendSetting(const QObject* Control, uint32_t Value) {
  // Every setting is written as four bytes, whatever the control holds.
  uint8_t bytes[4];
  // For example, the value 1 goes out as the bytes 01 00 00 00.
  WriteU32LE(bytes, Value);
  // The parameter is the setup offset that InitSetting stored in the control's tag.
  SetParam(static_cast<uint32_t>(platform::ControlTag(Control)), bytes, sizeof bytes);
}

// This handler is shared by every plain list: the chosen position is sent as the value. For
// example, choosing "60Hz" sends 1 to the NormalFreq offset.
void TfrmMain::cbbClampChange(QComboBox* Sender) {
  // A position of -1 means no item is chosen, so there is nothing to send.
  if (Sender->currentIndex() < 0) return;
  SendSetting(Sender, static_cast<uint32_t>(Sender->currentIndex()));
}

void TfrmMain::cbbSetVTRatioChange(QComboBox* Sender) {
  // The ratio is sent as the bit pattern of the float, so a ratio of 1.0 goes out as 0x3F800000.
  SendSetting(Sender, std::bit_cast<uint32_t>(RatioFromText(Sender->currentText(), cVTRatioMax)));
}

void TfrmMain::cbbCTRatioChange(QComboBox* Sender) {
  SendSetting(Sender, std::bit_cast<uint32_t>(RatioFromText(Sender->currentText(), cCTRatioMax)));
}

void TfrmMain::cbbSetVolClassChange(QComboBox* Sender) {
  if (Sender->currentIndex() < 0) return;
  // VoltageClassOfItem is given both the position and the text, and its result, not the position
  // itself, is sent.
  SendSetting(Sender, VoltageClassOfItem(Sender->currentIndex(), Sender->currentText()));
}

void TfrmMain::cbbSetBacklightChange(QComboBox* Sender) {
  if (Sender->currentIndex() < 0) return;
  // The position goes back through BacklightOfPosition, so the meter receives a rate rather than a
  // list index.
  SendSetting(Sender, BacklightOfPosition(Sender->currentIndex()));
}
