// The fake meter's line is a test instrument: its parser must refuse what
// the meter would refuse, or the port's tests prove nothing.

#include "tests/support/fake_meter_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Bytes;
using testsupport::FakeMeterLine;

// The program's end of the line, opened plainly.
class ProgramEnd {
 public:
  // Opens the line's slave side read and write; O_NOCTTY keeps it from becoming the test's
  // controlling terminal. On failure fd_ is negative and every Write and Read fails.
  explicit ProgramEnd(const QString& path)
      : fd_(open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~ProgramEnd() {
    if (fd_ >= 0) close(fd_);
  }
  bool Write(const Bytes& bytes) {
    // A short write counts as a failure, as does a write on an invalid descriptor.
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Gathers bytes until at least count have come; each poll waits up to 5 s, and a timeout, error
  // or end of input stops early, so a short result shows as a mismatch in the caller's comparison.
  // One read can bring more than count.
  Bytes Read(std::size_t count) {
    Bytes got;
    std::uint8_t buffer[256];
    while (got.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

 private:
  int fd_;
};

// The expected frames are fixed literals, so any change in how the builders lay out a frame fails
// here first.
TEST(FakeMeterLine, BuildsTheProtocolsFramesByteForByte) {
  EXPECT_EQ(FakeMeterLine::PcFrameBytes({22, 0}, 1),
            (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x11, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                   0x16, 0x00, 0x19, 0x00}));
  EXPECT_EQ(FakeMeterLine::PcFrameBytes({0, 1, 0xFF}),
            (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
                   0x00, 0x01, 0xFF, 0x03, 0x01}));
  const Bytes meter = FakeMeterLine::MeterFrame({}, 0, 0x04030201);
  EXPECT_EQ(meter, (Bytes{0xD0, 0xD1, 0xD2, 0xD3, 0x0F, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00,
                          0x00, 0x0A, 0x00}));
}

TEST(FakeMeterLine, LogsValidFramesAndRefusesEverythingElse) {
  FakeMeterLine line;
  ProgramEnd program(line.SlavePath());
  // Each bad frame differs from a valid one in one place: the last byte flipped, or byte 4
  // overwritten.
  Bytes badSum = FakeMeterLine::PcFrameBytes({11, 0}, 1);
  badSum.back() ^= 0x01;
  Bytes badLength = FakeMeterLine::PcFrameBytes({12, 0}, 1);
  badLength[4] = 0x12;
  const Bytes meterHeader = FakeMeterLine::MeterFrame({13, 0});
  const Bytes good = FakeMeterLine::PcFrameBytes({20, 0, 7}, 0, 9);
  // All five go out back to back, so the parser must drop the stray byte and the three bad frames
  // and still find the good one behind them.
  for (const Bytes& b : {Bytes{0x55}, badSum, badLength, meterHeader, good})
    ASSERT_TRUE(program.Write(b));
  ASSERT_TRUE(line.WaitForFrames(1, 5s));
  const auto frames = line.Frames();
  // Exactly one frame: a refused frame is never logged, only counted among the errors.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bytes, good);
  EXPECT_EQ(frames[0].payload, (Bytes{20, 0, 7}));
  EXPECT_EQ(frames[0].target, 0);
  // The target and order given to PcFrameBytes come back from the parsed header as 0 and 9.
  EXPECT_EQ(frames[0].order, 9u);
  EXPECT_FALSE(line.Errors().empty());
}

TEST(FakeMeterLine, AnswersFromItsQueueOrItsHookAndHangsUp) {
  FakeMeterLine line;
  ProgramEnd program(line.SlavePath());
  // The queued answer goes out in reply to the next frame the program sends.
  line.QueueAnswer({11, 1, 0x42});
  ASSERT_TRUE(program.Write(FakeMeterLine::PcFrameBytes({11, 0}, 1)));
  const Bytes answer = FakeMeterLine::MeterFrame({11, 1, 0x42});
  EXPECT_EQ(program.Read(answer.size()), answer);

  // A hang-up drops what the line still holds, so the hook hangs up on a
  // later frame than the one it answers.
  line.SetFrameHook([&](const testsupport::PcFrame& frame) {
    // The hook answers frame 12 itself and hangs up only on frame 13, after the answer to 12 has
    // been read.
    if (frame.payload[0] == 12) line.SendFrame({12, 1});
    if (frame.payload[0] == 13) line.HangUp();
  });
  ASSERT_TRUE(program.Write(FakeMeterLine::PcFrameBytes({12, 0}, 1)));
  const Bytes hooked = FakeMeterLine::MeterFrame({12, 1});
  EXPECT_EQ(program.Read(hooked.size()), hooked);
  ASSERT_TRUE(program.Write(FakeMeterLine::PcFrameBytes({13, 0}, 1)));
  // Polls for up to 500 times 10 ms, 5 s in all, since the hang-up happens on the line's own
  // thread.
  for (int i = 0; i < 500 && !line.HungUp(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(line.HungUp());
  // After the hang-up the line refuses any further send.
  EXPECT_FALSE(line.SendRaw({1}));
}

}  // namespace
