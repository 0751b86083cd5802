// Connect, poll, show, unplug, replug and close, end to end through the
// port, the scheduler, the decode thread and the fake meter.

#include <QDockWidget>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "tests/main_window/session_fixture.h"

namespace sessiontest {
namespace {

// The checks rely on the fixture order: the meter is plugged before the window is made, so Connect
// is already enabled when the window appears.
TEST_F(MeterSession, ConnectSendsTheConnectFrameThenPollsTheEightReadsOnSchedule) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(window->mmMeterConnect->isEnabled());
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(window->pnlSet->isEnabled());
  EXPECT_TRUE(window->pnlSetup->isEnabled());
  EXPECT_TRUE(window->FTransmitScheduler->Actived());

  // A fixed 5 s run of the scheduler. Resting reads at least 1950 ms apart fit at most three sends
  // into it, at about 0, 2 and 4 s.
  QTest::qWait(5000);
  const auto frames = meter->Frames();
  ASSERT_GE(frames.size(), 10u);
  EXPECT_EQ(frames[0].bytes, kConnectFrame);
  EXPECT_EQ(CountFrames(kConnectFrame), 1u);
  // Polling starts after the acknowledgement, with the setup read.
  EXPECT_EQ(frames[1].bytes, (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x11, 0x00, 0x01, 0x00, 0x00, 0x00,
                                    0x00, 0x02, 0x00, 0x16, 0x00, 0x19, 0x00}));
  EXPECT_TRUE(meter->Errors().empty()) << meter->Errors().front().toStdString();

  // Groups send times by the first payload byte, the command. The loop starts at 1 to skip the
  // connect frame, and every poll frame must target 1 with a two-byte payload.
  std::map<uint8_t, std::vector<Clock::time_point>> sent;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].target, 1);
    EXPECT_EQ(frames[i].payload.size(), 2u);
    sent[frames[i].payload[0]].push_back(frames[i].time);
  }
  for (uint8_t command : {22, 24, 15, 11, 12, 13, 20, 21})
    EXPECT_FALSE(sent[command].empty()) << int(command);
  // Exactly eight distinct commands: any extra command sent during polling makes the map larger
  // and fails here.
  EXPECT_EQ(sent.size(), 8u);
  // The back-to-back reads.
  for (uint8_t command : {11, 12, 13}) EXPECT_GE(sent[command].size(), 20u) << int(command);
  // The resting reads: 201 ticks of at least 10 ms between two sends; the
  // flicker read rests 1001 ticks, so it went out once.
  for (uint8_t command : {22, 24, 15, 20}) {
    // 5000 ms divided into gaps of at least 1950 ms leaves room for at most three sends of each
    // resting read.
    const auto& times = sent[command];
    EXPECT_LE(times.size(), 3u) << int(command);
    for (std::size_t i = 1; i < times.size(); ++i)
      EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(1950)) << int(command);
  }
  // The flicker read rests about 10 s, twice the 5 s window, so it was sent exactly once.
  EXPECT_EQ(sent[21].size(), 1u);
}

TEST_F(MeterSession, MeasurementListShowsTheRecordTheMeterSent) {
  // 560 bytes hold 20 format entries of 28 bytes each. Byte 1 of an entry is the flag the comments
  // call prefix scaling, which is why 23000 V shows below as "23.000" KV.
  Bytes formats(560, 0);
  formats[tfUrms * 28 + 1] = 1;  // prefix scaling
  formats[tfKF * 28 + 1] = 1;
  meter->SetRecord(FakeMeter::kDataFormat, formats);
  Bytes setup(588, 0);
  PutFloat(setup, 92, 100.0f);  // VT ratio
  meter->SetRecord(FakeMeter::kSetupData, setup);
  Bytes record(160, 0);
  PutFloat(record, 24, 23000.0f);   // Urms
  PutFloat(record, 64, 0.95f);      // PF
  PutU32(record, 0, 0x4997E5E0);    // Freq: no value
  PutU32(record, 112, 1);           // WP_plusH
  PutU32(record, 40, 5);            // WP_plus
  PutU32(record, 116, 0xFFFFFFFF);  // WP_minusH
  PutU32(record, 44, 0xFFFFFFFF);   // WP_minus
  meter->SetRecord(FakeMeter::kMeasure, record);

  PlugMeter();
  MakeWindow();
  // Set directly so the first displayed reads do not depend on when the setup answer is decoded.
  window->FFormatter.FVRatio = 100.0f;  // as the setup answer sets it
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "23.000"; }, kSettleMs))
      << Value(0).toStdString();
  EXPECT_EQ(Unit(0), "KV");
  EXPECT_EQ(Value(4), "-");
  EXPECT_EQ(Unit(4), "Hz");
  EXPECT_EQ(Value(19), "950");
  EXPECT_EQ(Unit(19), "");
  // WP_plusH is the high word and WP_plus the low word: 1 * 2^32 + 5 = 4294967301.
  EXPECT_EQ(Value(23), "4294967301");
  EXPECT_EQ(Unit(23), "Wh");
  // Both words all ones form 0xFFFFFFFFFFFFFFFF, which reads as -1 as a signed 64-bit value.
  EXPECT_EQ(Value(24), "-1");
  // The record field keeps only the low word, 5, while the display combines both words.
  EXPECT_EQ(window->FMeasure200msData.WP_plus, 5u);
}

TEST_F(MeterSession, SilentMeterGivesOneWarningAfterAboutTwoSecondsAndAClosedPort) {
  meter->SetSilent(true);
  PlugMeter();
  MakeWindow();
  const auto start = Clock::now();
  // Connect blocks for the whole wait, so timing the call measures the time-out itself.
  EXPECT_FALSE(Connect());
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_LT(waited, std::chrono::milliseconds(kSettleMs));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Failed to open USB.");
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Warning);
  EXPECT_FALSE(window->FPort->Actived());
  EXPECT_FALSE(window->FTransmitScheduler->Actived());
  EXPECT_TRUE(window->mmMeterConnect->isEnabled());
  EXPECT_FALSE(window->pnlSet->isEnabled());
  // Only command 0 reached the meter: after the failed handshake no poll was started.
  EXPECT_EQ(meter->Commands(), (std::vector<uint8_t>{0}));
}

TEST_F(MeterSession, WithoutTheMeterConnectIsDisabledAndAForcedConnectShowsAnError) {
  MakeWindow();
  EXPECT_FALSE(window->mmMeterConnect->isEnabled());
  // Calling the slot directly bypasses the disabled action. With no device at all the box is an
  // Error, not the Warning a silent meter gives.
  window->mmMeterConnectClick(window->mmMeterConnect);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Failed to open USB.");
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
}

TEST_F(MeterSession, UnplugWhileConnectedDisconnectsAndAReplugReconnectsOnce) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, 3, kSettleMs));

  // Hanging up the line first, then removing the device, mimics a cable pulled from a live
  // session.
  UnplugMeter();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->mmMeterConnect->isEnabled(); }, kSettleMs));
  EXPECT_FALSE(window->mmMeterConnect->isChecked());
  EXPECT_FALSE(window->FPort->Actived());
  EXPECT_FALSE(window->FTransmitScheduler->Actived());
  EXPECT_FALSE(window->pnlSet->isEnabled());
  EXPECT_EQ(CountFrames(kDisconnectFrame), 0u) << "an unplugged meter is not told";

  // A fresh fake meter on a new pseudo-terminal. A single kSetup read on it shows the automatic
  // reconnect ran exactly once.
  auto replugged = std::make_unique<FakeMeter>();
  plugged = devices.Plug(replugged->SlavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->mmMeterConnect->isChecked(); }, kSettleMs));
  ASSERT_TRUE(WaitForReads(*replugged, FakeMeter::kMeasure, 3, kSettleMs));
  EXPECT_EQ(replugged->CountOf(FakeMeter::kSetup), 1u);
  EXPECT_TRUE(dialogs.boxes.empty());
  // The window is destroyed here, while replugged, a local, is still alive. The fixture's TearDown
  // would run only after replugged is gone.
  window.reset();
}

TEST_F(MeterSession, UnplugWhileDisconnectedOnlyDisablesConnect) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(window->mmMeterConnect->isEnabled());
  devices.Unplug(plugged);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->mmMeterConnect->isEnabled(); }, kSettleMs));
  plugged = devices.Plug(meter->SlavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->mmMeterConnect->isEnabled(); }, kSettleMs));
  // Gives any automatic connect time to act. None may happen, because the user never connected.
  QTest::qWait(300);
  EXPECT_FALSE(window->FPort->Actived());
  EXPECT_TRUE(meter->Frames().empty());
}

TEST_F(MeterSession, ClosingWhileConnectedSendsTheDisconnectFrameOnce) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, 2, kSettleMs));
  // close() returns true: the window accepts the close after sending one disconnect and closing
  // the port.
  EXPECT_TRUE(window->close());
  EXPECT_EQ(CountFrames(kDisconnectFrame), 1u);
  EXPECT_FALSE(window->FPort->Actived());
  EXPECT_TRUE(meter->Errors().empty());
}

TEST_F(MeterSession, ClosingWithAMeterThatNeverAcknowledgesEndsWithinAboutThreeSeconds) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, 2, kSettleMs));
  // The meter stops acknowledging, so the disconnect gets no answer. Close and destruction must
  // still finish within the 5 s bound.
  meter->SetAcknowledge(false);
  const auto start = Clock::now();
  window->close();
  window.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
  EXPECT_EQ(CountFrames(kDisconnectFrame), 1u);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MeterSession, DestroyingTheWindowWhileADecodeWaitsForTheMainThreadDoesNotHang) {
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, 2));
  // The main thread serves nothing now: the next answer's hand-off waits.
  const std::size_t sent = meter->Frames().size();
  // Blocks the main thread without running its event loop until the meter has sent one more frame,
  // so the decode thread's hand-off to the main thread cannot be served.
  ASSERT_TRUE(meter->Line().WaitForFrames(sent + 1, std::chrono::milliseconds(kSettleMs)));
  // Lets that answer arrive and the decode thread reach its wait before the window is destroyed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  window.reset();
  // Released at once, not after the decode thread's 1000 ms grace.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(MeterSession, CloseDuringTheConnectWaitRunsAfterItAndSendsOneDisconnect) {
  meter->SetAckDelay(std::chrono::milliseconds(600));
  PlugMeter();
  MakeWindow();
  // Fires at 100 ms, inside the 600 ms handshake wait that Connect runs. Connect still reports
  // success; the close is carried out only after Connect returns.
  QTimer::singleShot(100, window.get(), [this] { window->close(); });
  EXPECT_TRUE(Connect());
  EXPECT_TRUE(window->isVisible()) << "the close waits for the handshake";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kSettleMs));
  EXPECT_EQ(CountFrames(kDisconnectFrame), 1u);
  EXPECT_FALSE(window->FPort->Actived());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MeterSession, TwoAnswersInOneWriteAreBothHandled) {
  // The polled data-format answers are too short to change the formats;
  // only the one that shares a write with a measurement answer does.
  meter->SetAnswerLength(FakeMeter::kDataFormat, 0);
  Bytes record(160, 0);
  PutFloat(record, 24, 1234.5f);
  meter->SetRecord(FakeMeter::kMeasure, record);
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "1234.50"; }, kSettleMs))
      << Value(0).toStdString();

  // The prepended answer is the command byte, a 1, and the 560-byte table. That is why the prefix
  // flag sits at offset 2 + tfUrms * 28 + 1.
  Bytes formats{FakeMeter::kDataFormat, 1};
  formats.resize(2 + 560, 0);
  formats[2 + tfUrms * 28 + 1] = 1;  // prefix scaling
  meter->PrependToNextAnswer(FakeMeter::kMeasure, formats);
  // With prefix scaling, 1234.5 V shows as 1.23450 KV.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "1.23450"; }, kSettleMs))
      << Value(0).toStdString();
  EXPECT_EQ(Unit(0), "KV");
  // Both released a send: the poll did not stall on a time-out.
  const std::size_t before = meter->CountOf(FakeMeter::kMeasure);
  // Ten more measure reads in 2.5 s is impossible if any answer was left waiting for its 3 s
  // time-out.
  EXPECT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, before + 10, 2500));
}

TEST_F(MeterSession, ShortSplitAndGarbledAnswersNeitherCrashNorStopThePoll) {
  Bytes record(160, 0);
  PutFloat(record, 24, 1.0f);
  meter->SetRecord(FakeMeter::kMeasure, record);
  PlugMeter();
  MakeWindow();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "1.00"; }, kSettleMs));

  // Short: ignored, the old values stay, the poll goes on.
  PutFloat(record, 24, 2.0f);
  meter->SetRecord(FakeMeter::kMeasure, record);
  // A 10-byte answer is far short of the 160-byte record, so it is dropped.
  meter->SetAnswerLength(FakeMeter::kMeasure, 10);
  std::size_t sent = meter->CountOf(FakeMeter::kMeasure);
  ASSERT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, sent + 5, kSettleMs));
  // Runs any pending decode hand-off first, so the unchanged value is checked after the short
  // answers were actually processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(Value(0), "1.00");
  EXPECT_EQ(window->FMeasure200msData.Urms, 1.0f);
  meter->SetAnswerLength(FakeMeter::kMeasure, 1000);  // longer: read for its first 160
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "2.00"; }, kSettleMs));

  // Garbled: noise on the line, a wrong checksum (that poll times out after
  // 3 s), then answers split into small chunks.
  ASSERT_TRUE(meter->Line().SendRaw({0xD0, 0xD0, 0x13, 0x37, 0xD0, 0xD1, 0x00}));
  meter->CorruptChecksums(FakeMeter::kMeasure, 1);
  meter->SetChunks(7, std::chrono::milliseconds(1));
  PutFloat(record, 24, 3.0f);
  meter->SetRecord(FakeMeter::kMeasure, record);
  // nullopt returns the meter to its normal answer length. The noise, the one bad checksum and the
  // 7-byte chunks sent 1 ms apart must all be absorbed before 3.00 appears.
  meter->SetAnswerLength(FakeMeter::kMeasure, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Value(0) == "3.00"; }, kSettleMs));
  sent = meter->CountOf(FakeMeter::kMeasure);
  EXPECT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, sent + 5, kSettleMs));
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Boom has the decoder's parameter list, so its member pointer can be converted to the base
// class's TAnswerDecoder. The call is valid because the object really is a ThrowingWindow.
class ThrowingWindow : public TfrmMain {
 public:
  int calls = 0;
  // Counts each call, then throws, so the test can see how many answers reached the decoder.
  void Boom(const uint8_t*, std::size_t) {
    ++calls;
    throw std::runtime_error("not a date");
  }
};

TEST_F(MeterSession, ADecoderThatRaisesEndsOnlyItsOwnAnswer) {
  PlugMeter();
  auto throwing = std::make_unique<ThrowingWindow>();
  ThrowingWindow* raw = throwing.get();
  window = std::move(throwing);
  // Replaced before connecting, so every measure answer from the first one on goes through Boom.
  window->FDecoders[cmdGet200msData] = static_cast<TfrmMain::TAnswerDecoder>(&ThrowingWindow::Boom);
  window->show();
  ASSERT_TRUE(Connect());
  // Ten raising calls without any dialog show that the exception is contained and polling
  // continued.
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw->calls >= 10; }, kSettleMs));
  EXPECT_TRUE(dialogs.boxes.empty());
  // Each raising answer still released the next poll: no 3 s time-outs.
  const std::size_t sent = meter->CountOf(FakeMeter::kMeasure);
  EXPECT_TRUE(WaitForReads(*meter, FakeMeter::kMeasure, sent + 10, 2500));
}

}  // namespace
}  // namespace sessiontest
