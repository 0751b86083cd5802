// The settings pages against the fake meter: what the user changes goes out
// as one field write, exactly once; what the meter answers is shown and
// never written back.

#include <QComboBox>
#include <QDockWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <bit>

#include "platform/text_format.h"
#include "tests/main_window/session_fixture.h"

namespace testsupport {
void PrintTo(const FakeMeter::ParamWrite& w, std::ostream* os) {
  *os << "{" << w.offset << ":";
  for (uint8_t b : w.value) *os << " " << std::hex << int(b) << std::dec;
  *os << "}";
}
}  // namespace testsupport

namespace sessiontest {
namespace {

using Write = FakeMeter::ParamWrite;

Bytes U32(uint32_t value) {
  Bytes bytes(4);
  PutU32(bytes, 0, value);
  return bytes;
}
Bytes Single(float value) { return U32(std::bit_cast<uint32_t>(value)); }

class SettingSession : public MeterSession {
 protected:
  // Connected, with the first setup answer shown.
  void ConnectAndShow(const Bytes& setup) {
    meter->SetRecord(FakeMeter::kSetupData, setup);
    PlugMeter();
    MakeWindow();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->cbbSetVTRatio->currentText().endsWith(QStringLiteral(".0000:1")); },
        kSettleMs));
  }
  // The writes the meter has received since the last call, once `count`
  // have come (or the wait ran out).
  std::vector<Write> TakeWrites(std::size_t count) {
    (void)QTest::qWaitFor([&] { return meter->ParamWrites().size() >= taken + count; }, kSettleMs);
    const auto all = meter->ParamWrites();
    std::vector<Write> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
    taken = all.size();
    return fresh;
  }
  void Pick(QComboBox* list, const char* item) {
    const int index = list->findText(QString::fromLatin1(item));
    ASSERT_GE(index, 0) << item;
    list->setCurrentIndex(index);
  }
  // The event page in front and the window active, so its edits take the
  // focus as they do for the user.
  void ShowEventPage() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->dpSetup->raise();
    QCoreApplication::processEvents();
  }
  // The user clicks into `edit`, optionally types `text` over what it shows,
  // and leaves it with Tab.
  void EnterAndLeave(QLineEdit* edit, const char* text = nullptr) {
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    if (text != nullptr) {
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_FALSE(edit->hasFocus());
  }

  platform::ScopedUserFormats pin{QLocale::c()};
  std::size_t taken = 0;
};

TEST_F(SettingSession, EachSettingChangeSendsItsFieldOnce) {
  Bytes setup(588, 0);
  PutFloat(setup, 92, 1.0f);
  PutFloat(setup, 100, 1.0f);
  ConnectAndShow(setup);
  ASSERT_TRUE(meter->ParamWrites().empty());

  // The item "1:1" differs from the shown "1.0000:1": picking it sends 1.0.
  Pick(window->cbbSetVTRatio, "1:1");
  ASSERT_EQ(TakeWrites(1), (std::vector<Write>{{92, Single(1.0f)}}));
  const auto frames = meter->Frames();
  const auto write = std::find_if(frames.begin(), frames.end(), [](const auto& frame) {
    return frame.payload[0] == FakeMeter::kSetParam;
  });
  ASSERT_NE(write, frames.end());
  EXPECT_EQ(write->bytes,
            (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00,
                   0x1E, 0x01, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x44, 0x01}));

  // Every change of an editable ratio's text sends, the last one kept within
  // the maximum.
  QLineEdit* ct = window->cbbCTRatio->lineEdit();
  ct->selectAll();
  QTest::keyClick(ct, Qt::Key_Delete);
  QTest::keyClicks(ct, QStringLiteral("50"));
  QTest::keyClicks(ct, QStringLiteral("000"));
  EXPECT_EQ(TakeWrites(6), (std::vector<Write>{{100, Single(1.0f)},
                                               {100, Single(5.0f)},
                                               {100, Single(50.0f)},
                                               {100, Single(500.0f)},
                                               {100, Single(1200.0f)},
                                               {100, Single(1200.0f)}}));
  // Return on a text that names an item chooses it but changes nothing.
  ct->selectAll();
  QTest::keyClicks(ct, QStringLiteral("5:1"));
  QTest::keyClick(ct, Qt::Key_Return);
  EXPECT_EQ(TakeWrites(3),
            (std::vector<Write>{{100, Single(5.0f)}, {100, Single(5.0f)}, {100, Single(5.0f)}}));

  Pick(window->cbbSetVolClass, "230V");
  Pick(window->cbbSetVolClass, "57.7V");
  Pick(window->cbbSetVolClass, "1000V");
  Pick(window->cbbSetNorFreq, "60Hz");
  Pick(window->cbbSetEnableTime, "60 days");
  Pick(window->cbbSetBacklight, "100%");
  Pick(window->cbbSetBacklight, "25%");
  Pick(window->cbbClamp, "5A50mV");
  Pick(window->cbbSetLanguage, "Chinese");
  Pick(window->cbbEventHarmonicEN, "Current");
  Pick(window->cbbEventEN, "Enabled");
  for (int i = 0; i < 3; ++i) QTest::keyClick(window->edtEventOrder, Qt::Key_Up);
  EXPECT_EQ(TakeWrites(14), (std::vector<Write>{{112, U32(2300)},
                                                {112, U32(577)},
                                                {112, U32(10000)},
                                                {116, U32(1)},
                                                {16, U32(17)},
                                                {32, U32(10)},
                                                {32, U32(192)},
                                                {104, U32(7)},
                                                {20, U32(1)},
                                                {396, U32(2)},
                                                {280, U32(1)},
                                                {400, U32(3)},
                                                {400, U32(4)},
                                                {400, U32(5)}}));
  EXPECT_TRUE(meter->Errors().empty());
}

TEST_F(SettingSession, LeavingAThresholdEditSendsWhatItShowsOrWhatWasTyped) {
  Bytes setup(588, 0);
  PutFloat(setup, 92, 1.0f);
  PutFloat(setup, 392, 2e6f);      // shows 2.0000M, which reads as no number
  PutU32(setup, 272, 0x4997E5E0);  // shows "-"
  PutFloat(setup, 276, 45.0f);
  ConnectAndShow(setup);
  ShowEventPage();
  ASSERT_EQ(window->edtEventHarmUpper->text(), QStringLiteral("2.0000M"));

  EnterAndLeave(window->edtEventHarmUpper);
  EnterAndLeave(window->edtEventFreqUpper);
  EnterAndLeave(window->edtEventFreqLower);
  EnterAndLeave(window->edtEventInrushCurrent, "12.5");
  EnterAndLeave(window->edtEventInterruptV, "500.0m");
  EnterAndLeave(window->edtEventVSwellUpper, "1.5000K");
  EnterAndLeave(window->edtEventVDipLower, "2M");
  EXPECT_EQ(TakeWrites(7), (std::vector<Write>{{392, Single(2e6f)},
                                               {272, U32(0x4997E5E0)},
                                               {276, Single(45.0f)},
                                               {356, Single(12.5f)},
                                               {308, Single(0.5f)},
                                               {296, Single(1500.0f)},
                                               {300, Single(0.0f)}}));

  // The page disabled under the edit (the meter began recording) is no
  // leaving; the focus moving to another window is none either.
  window->edtEventTransientV->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(window->edtEventTransientV->hasFocus());
  window->pnlSetup->setEnabled(false);
  EXPECT_FALSE(window->edtEventTransientV->hasFocus());
  window->pnlSetup->setEnabled(true);
  window->edtEventTransientV->setFocus(Qt::MouseFocusReason);
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(window->edtEventTransientV, &away);
  // One poll cycle later the meter still has seen no write.
  const std::size_t polls = meter->CountOf(FakeMeter::kMeasure);
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, polls + 3));
  EXPECT_TRUE(TakeWrites(0).empty());
}

TEST_F(SettingSession, AConnectedIdleMeterIsNeverWrittenTo) {
  // Values that do not fit their controls: a spin box clamps them and a list
  // has no item for them, and the ratio text is no item.
  Bytes setup(588, 0);
  PutFloat(setup, 92, 1.0f);
  PutFloat(setup, 100, 1.0f);
  PutU32(setup, 400, 0);     // order below 2..51
  PutU32(setup, 104, 9);     // no such clamp
  PutU32(setup, 112, 2250);  // no such voltage class
  PutU32(setup, 32, 100);    // no such backlight step
  PutU32(setup, 280, 3);     // no such switch position
  PutFloat(setup, 392, 2e6f);
  ConnectAndShow(setup);
  ShowEventPage();
  window->edtEventHarmUpper->setFocus(Qt::MouseFocusReason);

  QTest::qWait(5000);
  PutU32(setup, 400, 60);  // order above 2..51
  PutFloat(setup, 92, 250.0f);
  meter->SetRecord(FakeMeter::kSetupData, setup);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->cbbSetVTRatio->currentText() == QStringLiteral("250.0000:1"); },
      kSettleMs));
  QTest::qWait(5000);

  EXPECT_GE(meter->CountOf(FakeMeter::kSetupData), 4u);
  EXPECT_TRUE(meter->ParamWrites().empty());
  EXPECT_EQ(window->edtEventOrder->value(), 51);
  EXPECT_TRUE(window->edtEventHarmUpper->hasFocus());
}

TEST_F(SettingSession, AWriteComesBackWithTheNextSetupAnswer) {
  Bytes setup(588, 0);
  PutFloat(setup, 92, 1.0f);
  ConnectAndShow(setup);

  QLineEdit* vt = window->cbbSetVTRatio->lineEdit();
  vt->selectAll();
  QTest::keyClicks(vt, QStringLiteral("250"));
  ASSERT_EQ(TakeWrites(3).back().value, Single(250.0f));
  EXPECT_EQ(window->FSetupData.Measure.U_VT_RATIO, 1.0f) << "only an answer changes the record";

  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->cbbSetVTRatio->currentText() == QStringLiteral("250.0000:1"); },
      kSettleMs));
  EXPECT_EQ(window->FSetupData.Measure.U_VT_RATIO, 250.0f);
  EXPECT_EQ(window->FFormatter.FVRatio, 250.0f);
  uint32_t kept = 0;
  std::memcpy(&kept, meter->Record(FakeMeter::kSetupData).data() + 92, 4);
  EXPECT_EQ(std::bit_cast<float>(kept), 250.0f);
  EXPECT_EQ(TakeWrites(0).size(), 0u);
}

}  // namespace
}  // namespace sessiontest
