/*
 * Checks the PC-to-meter frame builder against expected bytes and the 16-bit checksum; PcFrame
 * sizes a buffer for payload, header and checksum and fills it with InitOnePackData.
 */
#include <gtest/gtest.h>

#include <vector>

#include "meter_protocol/usb_frame.h"

namespace {

std::vector<uint8_t> PcFrame(uint8_t target, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame(payload.size() + DATA_HEADER_LEN + DATA_CHECKSUM_LEN);
  InitOnePackData(frame.data(), static_cast<uint16_t>(frame.size()), target, 0,
                  static_cast<uint16_t>(payload.size()), payload.data());
  return frame;
}

TEST(UsbFrame, BuildsTheKnownFramesByteForByte) {
  // The polled setup read.
  EXPECT_EQ(PcFrame(1, {cmdGetSetupData, USBRead}),
            (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0x11, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                  0x02, 0x00, 0x16, 0x00, 0x19, 0x00}));
  // The connect command.
  EXPECT_EQ(PcFrame(0, {cmdSetup, USBWrite, 0xFF}),
            (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x03, 0x00, 0x00, 0x01, 0xFF, 0x03, 0x01}));
  // A setup-field write: the VT ratio 1.0 at offset 92.
  EXPECT_EQ(PcFrame(0, {cmdSetParam, USBWrite, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}),
            (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x0A, 0x00, 0x1E, 0x01, 0x5C, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0x80, 0x3F, 0x44, 0x01}));
}

TEST(UsbFrame, CheckSumWrapsModulo65536) {
  const std::vector<uint8_t> ff(258, 0xFF);
  // 256 × 0xFF = 0xFF00 and 257 × 0xFF = 0xFFFF; one more byte carries past 16 bits and leaves
  // 0x00FE.
  EXPECT_EQ(GetCheckSum(ff.data(), 256), 0xFF00);
  EXPECT_EQ(GetCheckSum(ff.data(), 257), 0xFFFF);
  EXPECT_EQ(GetCheckSum(ff.data(), 258), 0x00FE);
  EXPECT_EQ(GetCheckSum(nullptr, 0), 0);
}

}  // namespace
