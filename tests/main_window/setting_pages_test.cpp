// The settings and event setup pages: what they show at start and for a
// setup answer, and which field each control writes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <bit>
#include <limits>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "meter_protocol/byte_order.h"
#include "platform/control_tag.h"
#include "platform/text_format.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// pin is declared before window, so the window is built under the C locale and destroyed before
// the locale is restored. The decimal points in the expected texts depend on that.
class SettingPages : public ::testing::Test {
 protected:
  // Looks up the control by object name and reads it according to its type: a list's current text,
  // an edit's text, or a spin box's value in decimal. Any other control, or a missing one, records
  // a failure and returns an empty string, so the test goes on.
  QString Text(const char* name) const {
    QObject* control = window->findChild<QObject*>(QString::fromLatin1(name));
    if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return QString::number(spin->value());
    ADD_FAILURE() << "no control " << name;
    return {};
  }
  // Gives the current index, which is -1 when the list shows no selected item.
  int Position(const char* name) const {
    return window->findChild<QComboBox*>(QString::fromLatin1(name))->currentIndex();
  }
  // Feeds the record straight to the setup decoder, without port or meter.
  void Answer(const std::vector<uint8_t>& record) {
    window->ProcessSetupData(record.data(), record.size());
  }

  platform::ScopedUserFormats pin{QLocale::c()};
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

// Each control's tag is the byte offset of its field in the 588-byte setup record. The next test
// writes to those same offsets.
TEST_F(SettingPages, EveryControlCarriesItsFieldOffsetAndShowsItsStartValue) {
  struct Control {
    const char* name;
    int tag;
    const char* shown;
  };
  const Control controls[] = {
      {"cbbSetVTRatio", 92, "1:1"},
      {"cbbCTRatio", 100, "1:1"},
      {"cbbClamp", 104, "Clamp 1000A"},
      {"cbbSetNorFreq", 116, "50Hz"},
      {"cbbSetFreqSource", 144, "Voltage"},
      {"cbbSetVolClass", 112, "57.7V"},
      {"cbbSetDataInterval", 4, "1 sec"},
      {"cbbSetRepeateTimes", 12, "0"},
      {"cbbSetEnableTime", 16, "forever"},
      {"cbbSetLanguage", 20, ""},
      {"cbbSetBacklight", 32, "25%"},
      {"cbbSetBacklightAutoOff", 28, "Disable"},
      {"cbbEventEN", 280, "Disabled"},
      {"cbbEventHarmonicEN", 396, "Disabled"},
      {"cbbEventFreqEN", 268, "Disabled"},
      {"cbbEventInrshEN", 304, "Disabled"},
      {"cbbEventTransientEN", 352, "Disabled"},
      {"cbbEventSwellAndDipEN", 288, "Disabled"},
      {"cbbEventVInterruptEN", 264, "Disabled"},
      {"edtEventOrder", 400, "2"},
      {"edtEventHarmUpper", 392, "1.0000"},
      {"edtEventFreqUpper", 272, "40.000"},
      {"edtEventFreqLower", 276, "40.000"},
      {"edtEventInrushCurrent", 356, "0.0000"},
      {"edtEventInterruptV", 308, "0.0000"},
      {"edtEventVSwellUpper", 296, "0.0000"},
      {"edtEventVDipLower", 300, "0.0000"},
      {"edtEventTransientV", 320, "0.0000"},
  };
  for (const Control& c : controls) {
    QObject* control = window->findChild<QObject*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(platform::ControlTag(control), c.tag) << c.name;
    EXPECT_EQ(Text(c.name), QString::fromLatin1(c.shown)) << c.name;
  }
  // The language list starts with no selection, which is why its start text above is empty.
  EXPECT_EQ(Position("cbbSetLanguage"), -1);
  // Index 17 of the enable-time list and index 14 of the interval list are the items the setup
  // answer test selects with values 17 and 14.
  EXPECT_EQ(window->cbbSetVolClass->count(), 19);
  EXPECT_EQ(window->cbbSetEnableTime->itemText(17), QStringLiteral("60 days"));
  EXPECT_EQ(window->cbbSetDataInterval->itemText(14), QStringLiteral("2 hour"));
  EXPECT_TRUE(window->cbbSetVTRatio->isEditable());
  EXPECT_FALSE(window->cbbClamp->isEditable());
  // Orders are limited to 2 to 51; the out-of-range test relies on these bounds for clamping.
  EXPECT_EQ(window->edtEventOrder->minimum(), 2);
  EXPECT_EQ(window->edtEventOrder->maximum(), 51);
  EXPECT_FALSE(window->pnlSet->isEnabled());
  EXPECT_FALSE(window->pnlSetup->isEnabled());
}

TEST_F(SettingPages, ASetupAnswerShowsEveryFieldAndSetsTheRatios) {
  // All other fields stay zero. Each Write below sets one field at its tag offset in little-endian
  // order.
  std::vector<uint8_t> record(588, 0);
  WriteSingleLE(&record[92], 1.0f);    // VT ratio
  WriteSingleLE(&record[100], 20.0f);  // CT ratio
  WriteU32LE(&record[104], 6);         // clamp "1mV/3A", multiplier 300
  WriteU32LE(&record[116], 1);         // 60 Hz
  WriteU32LE(&record[144], 1);         // current
  WriteU32LE(&record[112], 2300);      // 230 V
  WriteU32LE(&record[4], 14);          // 2 hour
  WriteU32LE(&record[12], 9);
  WriteU32LE(&record[16], 17);  // 60 days
  WriteU32LE(&record[20], 1);   // Chinese
  WriteU32LE(&record[32], 64);  // 75 %
  WriteU32LE(&record[28], 1);
  WriteU32LE(&record[280], 1);
  WriteU32LE(&record[396], 2);    // current
  // 257 is 0x101; its lowest byte is 1, so the list shows "Enabled".
  WriteU32LE(&record[268], 257);  // only the lowest byte counts
  WriteU32LE(&record[304], 3);    // beyond the list
  WriteU32LE(&record[400], 25);
  WriteSingleLE(&record[392], 0.05f);
  WriteSingleLE(&record[272], 50.0f);
  WriteSingleLE(&record[276], 1500.0f);
  WriteU32LE(&record[356], 0x4997E5E0);  // no value
  WriteSingleLE(&record[308], 2e6f);
  WriteSingleLE(&record[296], 110.0f);
  WriteSingleLE(&record[300], 0.5f);
  WriteSingleLE(&record[320], -5.0f);
  Answer(record);

  struct Shown {
    const char* name;
    const char* text;
  };
  const Shown shown[] = {
      {"cbbSetVTRatio", "1.0000:1"},  // the value, not the item "1:1"
      {"cbbCTRatio", "20.0000:1"},
      {"cbbClamp", "1mV/3A"},
      {"cbbSetNorFreq", "60Hz"},
      {"cbbSetFreqSource", "Current"},
      {"cbbSetVolClass", "230V"},
      {"cbbSetDataInterval", "2 hour"},
      {"cbbSetRepeateTimes", "9"},
      {"cbbSetEnableTime", "60 days"},
      {"cbbSetLanguage", "Chinese"},
      {"cbbSetBacklight", "75%"},
      {"cbbSetBacklightAutoOff", "Enable"},
      {"cbbEventEN", "Enabled"},
      {"cbbEventHarmonicEN", "Current"},
      {"cbbEventFreqEN", "Enabled"},
      {"cbbEventInrshEN", ""},
      {"edtEventOrder", "25"},
      {"edtEventHarmUpper", "50.0m"},
      {"edtEventFreqUpper", "50.000"},
      {"edtEventFreqLower", "1.5000K"},
      {"edtEventInrushCurrent", "-"},
      {"edtEventInterruptV", "2.0000M"},
      {"edtEventVSwellUpper", "110.00"},
      {"edtEventVDipLower", "500.0m"},
      {"edtEventTransientV", "-5.0000"},
  };
  for (const Shown& s : shown) EXPECT_EQ(Text(s.name), QString::fromLatin1(s.text)) << s.name;
  // A value past the last item leaves no selection and no text.
  EXPECT_EQ(Position("cbbEventInrshEN"), -1);
  // The ratio is shown as edited text formatted from the float, so no item is selected.
  EXPECT_EQ(Position("cbbSetVTRatio"), -1);
  EXPECT_EQ(window->FFormatter.FVRatio, 1.0f);
  // Both ratios are set from the answer: VT 1.0 directly, and the amperage ratio from the CT ratio
  // and the clamp.
  EXPECT_EQ(window->FFormatter.FARatio, 1000.0f);  // 10^1 for the CT ratio x 10^2 for the clamp
}

TEST_F(SettingPages, ValuesWithoutAnItemShowNothingAndLeaveTheOtherFieldsShown) {
  std::vector<uint8_t> record(588, 0);
  WriteU32LE(&record[92], 0x7FC00000);  // VT ratio NaN
  WriteSingleLE(&record[100], 5.0f);
  WriteU32LE(&record[104], 0xFFFFFFFF);  // clamp: -1 as a signed field
  // 0x80000000 is the most negative 32-bit value, far outside any item of the frequency list.
  WriteU32LE(&record[116], 0x80000000);
  WriteU32LE(&record[112], 2250);  // 225 V is no voltage class
  WriteU32LE(&record[20], 2);
  WriteU32LE(&record[32], 100);          // an unknown backlight shows "25%"
  WriteU32LE(&record[400], 0);           // order below the range
  WriteU32LE(&record[392], 0xFF800000);  // -infinity
  WriteSingleLE(&record[272], 45.0f);
  Answer(record);

  // A NaN ratio is still shown, formatted as "NAN", rather than cleared.
  EXPECT_EQ(Text("cbbSetVTRatio"), QStringLiteral("NAN:1"));
  EXPECT_EQ(Text("cbbCTRatio"), QStringLiteral("5.0000:1"));
  for (const char* name : {"cbbClamp", "cbbSetNorFreq", "cbbSetVolClass", "cbbSetLanguage"})
    EXPECT_EQ(Position(name), -1) << name;
  EXPECT_EQ(Text("cbbSetBacklight"), QStringLiteral("25%"));
  // An order of 0 is clamped to the minimum 2, and 60 below to the maximum 51.
  EXPECT_EQ(Text("edtEventOrder"), QStringLiteral("2"));
  EXPECT_EQ(Text("edtEventHarmUpper"), QStringLiteral("-OL"));
  EXPECT_EQ(Text("edtEventFreqUpper"), QStringLiteral("45.000"));

  WriteU32LE(&record[400], 60);  // above the range
  // The voltage class is stored in tenths of a volt: 577 is 57.7 V, just as 2300 is 230 V, while
  // 2250 (225 V) matched no item.
  WriteU32LE(&record[112], 577);
  Answer(record);
  EXPECT_EQ(Text("edtEventOrder"), QStringLiteral("51"));
  EXPECT_EQ(Text("cbbSetVolClass"), QStringLiteral("57.7V"));
}

TEST_F(SettingPages, AWheelTurnedOverAControlTheUserIsNotInScrollsThePageInstead) {
  window->pnlSet->setEnabled(true);
  window->pnlSetup->setEnabled(true);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // True when the control took the turn; one it does not take goes on to
  // the page, which scrolls. Down a list, up a number: both start at the end
  // the other way.
  const auto turn = [](QWidget* control) {
    // The wheel event is placed at (5, 5) inside the control. A list gets -120 and a number field
    // +120, one notch each.
    const QPoint step(0, qobject_cast<QComboBox*>(control) != nullptr ? -120 : 120);
    QWheelEvent wheel(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), step,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(control, &wheel);
    // Qt marks a wheel event it did not use as ignored, and the event then goes on to the page.
    return wheel.isAccepted();
  };
  const auto shown = [](QWidget* control) {
    if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
    // Both non-list controls here, the date-time edit and the order spin box, derive from
    // QAbstractSpinBox.
    return static_cast<QAbstractSpinBox*>(control)->text();
  };
  const std::pair<QDockWidget*, QWidget*> controls[] = {
      {window->dpSetting, window->cbbSetVolClass}, {window->dpSetting, window->cbbSetVTRatio},
      {window->dpSetting, window->dtedtLocal},     {window->dpSetup, window->cbbEventEN},
      {window->dpSetup, window->edtEventOrder},
  };
  // For each control: raise its page and put focus elsewhere. Then the turn must be refused, leave
  // the value as it was, and the control must not take focus from the wheel. After focusing the
  // control, the same turn must be accepted and change the value.
  for (const auto& [page, control] : controls) {
    const std::string name = control->objectName().toStdString();
    page->raise();
    window->lvMeasure200msData->setFocus();
    const QString before = shown(control);
    EXPECT_FALSE(turn(control)) << name;
    EXPECT_EQ(shown(control), before) << name;
    EXPECT_NE(control->focusPolicy(), Qt::WheelFocus) << name;
    // In the control, the user's turn is the control's own.
    control->setFocus();
    ASSERT_TRUE(control->hasFocus()) << name;
    EXPECT_TRUE(turn(control)) << name;
    EXPECT_NE(shown(control), before) << name;
  }
}

// 587 bytes is one short of the 588-byte record, so the whole answer is dropped: texts keep their
// start values, and both the formatter ratio and the stored setup field stay 0.
TEST_F(SettingPages, AShortAnswerChangesNothing) {
  std::vector<uint8_t> record(588, 0);
  WriteSingleLE(&record[92], 100.0f);
  WriteSingleLE(&record[272], 50.0f);
  window->ProcessSetupData(record.data(), 587);
  EXPECT_EQ(Text("cbbSetVTRatio"), QStringLiteral("1:1"));
  EXPECT_EQ(Text("edtEventFreqUpper"), QStringLiteral("40.000"));
  EXPECT_EQ(window->FFormatter.FVRatio, 0.0f);
  EXPECT_EQ(window->FSetupData.Measure.U_VT_RATIO, 0.0f);
}

}  // namespace
