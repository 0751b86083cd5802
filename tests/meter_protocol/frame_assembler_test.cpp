/*
 * Tests TFrameAssembler, which takes the meter's byte stream in arbitrary chunks through KickData,
 * finds frames that start with D0 D1 D2 D3, checks their lengths and checksum, and hands each good
 * frame to its OnFrameReceived callback. The fixture collects those frames, and Payloads reduces
 * them to their data. KickData returns true when a chunk ended at least one frame, even one whose
 * checksum failed, and false when it ended none. Noise, corrupt frames and frames whose lengths
 * disagree are passed over without losing the frames that follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "meter_protocol/frame_assembler.h"
#include "tests/meter_protocol/frame_test_util.h"

namespace {

using testframes::Concat;
using testframes::MeterFrame;
using Bytes = std::vector<uint8_t>;

class FrameAssembler : public testing::Test {
 protected:
  FrameAssembler() {
    assembler.SetOnFrameReceived([this](TReceivedFrame&& f) { frames.push_back(std::move(f)); });
  }
  bool Feed(const Bytes& chunk) { return assembler.KickData(chunk.data(), static_cast<uint32_t>(chunk.size())); }

  std::vector<Bytes> Payloads() const {
    std::vector<Bytes> out;
    for (const auto& f : frames) out.push_back(f.Data);
    return out;
  }

  TFrameAssembler assembler;
  std::vector<TReceivedFrame> frames;
};

// A ten-byte payload led by a command code and USBWrite.
const Bytes kAnswer = {cmdGetDateTime, USBWrite, 1, 2, 3, 4, 5, 6, 7, 8};

TEST_F(FrameAssembler, WholeFrameInOneChunkIsHandedOnWithItsHead) {
  EXPECT_TRUE(Feed(MeterFrame(kAnswer, 0x04030201, 1)));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Data, kAnswer);
  EXPECT_EQ(frames[0].DataLength, kAnswer.size());
  EXPECT_EQ(frames[0].TargetNum, 1);
  // The frame-order bytes 01 02 03 04 count in the checksum.
  EXPECT_EQ(frames[0].FrameOrder, 0x04030201u);
  // The receiver starts the next frame in fresh state.
  EXPECT_EQ(assembler.ReceiveBuff().Flag, cFrameComplete);
  EXPECT_TRUE(assembler.ReceiveBuff().Data.empty());
  // Flag keeps cFrameComplete until the next KickData call; an empty chunk completes nothing and
  // resets it to 0.
  EXPECT_FALSE(Feed({}));
  EXPECT_EQ(assembler.ReceiveBuff().Flag, 0);
}

TEST_F(FrameAssembler, FrameSplitAtAnyBoundaryCompletesAtItsLastByte) {
  const Bytes frame = MeterFrame(kAnswer);
  // Every possible split point: the first part never completes, the second always does.
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    frames.clear();
    EXPECT_FALSE(Feed(Bytes(frame.begin(), frame.begin() + static_cast<long>(cut))));
    EXPECT_TRUE(Feed(Bytes(frame.begin() + static_cast<long>(cut), frame.end())));
    ASSERT_EQ(Payloads(), std::vector<Bytes>{kAnswer});
  }
  frames.clear();
  // Fed one byte at a time, only the last byte completes the frame.
  for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(Feed({frame[i]}), i + 1 == frame.size());
  EXPECT_EQ(Payloads(), std::vector<Bytes>{kAnswer});
}

TEST_F(FrameAssembler, EveryFrameOfAChunkIsHandedOnInOrder) {
  const Bytes ack = {cmdSetup, USBWrite, 0xFF};
  const Bytes second = {cmdGet200msData, USBWrite, 9, 9};
  Bytes corrupt = MeterFrame({cmdGetFlicker, USBWrite, 1});
  // Flipping a bit in the last byte, part of the checksum, makes this frame fail, while the frames
  // around it still arrive in order.
  corrupt.back() ^= 0x40;
  EXPECT_TRUE(Feed(Concat({MeterFrame(ack), corrupt, MeterFrame(second), MeterFrame(kAnswer)})));
  EXPECT_EQ(Payloads(), (std::vector<Bytes>{ack, second, kAnswer}));
}

TEST_F(FrameAssembler, SkipsNoiseAndRestartsTheHeaderOnTheFailingByte) {
  const Bytes noise = {0x00, 0xD0, 0xD1, 0x55, 0xD0, 0xD1, 0xD2, 0xD2, 0xFF};
  // D0 D0 D1 D2 D3: the second D0 starts the header.
  EXPECT_TRUE(Feed(Concat({noise, {0xD0}, MeterFrame(kAnswer)})));
  EXPECT_EQ(Payloads(), std::vector<Bytes>{kAnswer});
  frames.clear();
  // The third byte fails as D2 but is itself a D0, so the header restarts there.
  EXPECT_TRUE(Feed(Concat({{0xD0, 0xD1, 0xD0}, MeterFrame(kAnswer)})));
  EXPECT_EQ(Payloads(), std::vector<Bytes>{kAnswer});
}

TEST_F(FrameAssembler, EmptyPayloadIsCheckedOverItsHeadAlone) {
  EXPECT_TRUE(Feed(MeterFrame({}, 7, 1)));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].DataLength, 0);
  EXPECT_TRUE(frames[0].Data.empty());
  EXPECT_EQ(frames[0].FrameOrder, 7u);
}

TEST_F(FrameAssembler, FailedChecksumIsHeldAndNotHandedOn) {
  Bytes frame = MeterFrame(kAnswer);
  frame[8] ^= 0x01;  // a frame-order byte
  EXPECT_TRUE(Feed(frame));
  EXPECT_TRUE(frames.empty());
  // DataCheck reports the last frame's result, and the failed frame's data stays in ReceiveBuff
  // until the next frame.
  EXPECT_FALSE(assembler.DataCheck());
  EXPECT_EQ(assembler.ReceiveBuff().Data, kAnswer);
  // The next frame replaces it.
  EXPECT_TRUE(Feed(MeterFrame({cmdReset, USBWrite})));
  EXPECT_EQ(Payloads(), (std::vector<Bytes>{{cmdReset, USBWrite}}));
  assembler.Clear();
  EXPECT_EQ(assembler.ReceiveBuff().Flag, 0);
}

TEST_F(FrameAssembler, FrameWhoseLengthsDisagreeIsDroppedAndTheNextOneStillArrives) {
  for (int delta : {-15, -3, -1, 1, 2, 500}) {
    SCOPED_TRACE(delta);
    frames.clear();
    Bytes bad = MeterFrame(kAnswer);
    const int frameLength = static_cast<int>(bad.size()) + delta;
    // Bytes 4 and 5 hold the frame length, low byte first; any value other than DataLength plus 15
    // drops the frame, including one that runs 500 bytes past the data, which is rejected rather
    // than awaited.
    bad[4] = static_cast<uint8_t>(frameLength);
    bad[5] = static_cast<uint8_t>(frameLength >> 8);
    EXPECT_TRUE(Feed(Concat({bad, MeterFrame({cmdGetDateTime, USBWrite})})));
    EXPECT_EQ(Payloads(), (std::vector<Bytes>{{cmdGetDateTime, USBWrite}}));
  }
  // The largest DataLength whose frame length still fits 16 bits.
  frames.clear();
  // 65520 plus 15 framing bytes gives 65535, the largest 16-bit length.
  const Bytes big(65520, 0x5A);
  EXPECT_TRUE(Feed(MeterFrame(big)));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Data, big);
  // A DataLength of 0xFFFF can never agree with a 16-bit frame length.
  frames.clear();
  // The header claims a frame length of 14 and a DataLength of 0xFFFF; nothing completes, and the
  // good frame after it is still found.
  EXPECT_FALSE(Feed({0xD0, 0xD1, 0xD2, 0xD3, 0x0E, 0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_TRUE(Feed(MeterFrame(kAnswer)));
  EXPECT_EQ(Payloads(), std::vector<Bytes>{kAnswer});
}

}  // namespace
