#pragma once
// A fake KQV71A on a pseudo-terminal, built on FakeMeterLine: it answers
// every polled read with a record the test sets or queues (until then zeros
// of the right size, except an idle status and a valid clock and flicker
// time), acknowledges connect and disconnect, and answers setup-field and
// clock writes. A setup-field write lands in the setup record, so the next
// setup read brings it back as the meter's would. A test can make it
// misbehave the ways a real line does: stay silent, acknowledge late, split
// answers into chunks, put two answers in one write, corrupt a checksum, or
// send an answer shorter than its record.
//
// An answer due at once is written from the line's thread; later ones by a
// thread of the fake's own at the time they fall due, so a late answer
// never holds up reading what the PC sends.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/fake_meter_line.h"

namespace testsupport {

class FakeMeter {
 public:
  // Command bytes of the frames the meter knows.
  enum : std::uint8_t {
    kSetup = 0,
    kReset = 2,
    kMeasure = 11,
    kHarmonics = 12,
    kInterharmonics = 13,
    kDateTime = 15,
    kStatus = 20,
    kFlicker = 21,
    kSetupData = 22,
    kDataFormat = 24,
    kSetParam = 30,
    kSetTime = 31,
  };

  FakeMeter();
  ~FakeMeter();
  FakeMeter(const FakeMeter&) = delete;
  FakeMeter& operator=(const FakeMeter&) = delete;

  FakeMeterLine& Line() { return line_; }
  QString SlavePath() const { return line_.SlavePath(); }

  // Parameter bytes of the record a polled read returns, and its size
  // (setup 588, data formats 560, clock 8, measurement 160, harmonics 1248,
  // interharmonics 416, status 8, flicker 16).
  static std::size_t RecordSize(std::uint8_t command);
  void SetRecord(std::uint8_t command, Bytes record);
  // The record the next read of `command` returns. The setup record holds
  // every setup-field write the meter has received since it was set.
  Bytes Record(std::uint8_t command) const;
  // The next reads of `command` are answered with these parameter bytes, one
  // read each, in order and whatever their length; then the record set with
  // SetRecord answers again.
  void QueueAnswers(std::uint8_t command, std::vector<Bytes> records);

  // Misbehaviour.
  void SetSilent(bool silent);            // answers nothing at all
  void SetAcknowledge(bool acknowledge);  // connect/disconnect answered
  void SetAckDelay(std::chrono::milliseconds delay);
  void SetAnswerDelay(std::chrono::milliseconds delay);  // polled reads
  // Each answer goes out in writes of at most `bytes`, `delay` apart
  // (0: whole).
  void SetChunks(std::size_t bytes, std::chrono::milliseconds delay);
  // The next answer to `command` carries `extraPayload`'s frame in front of
  // it, in the same write.
  void PrependToNextAnswer(std::uint8_t command, Bytes extraPayload);
  // The next `count` answers to `command` carry a wrong checksum.
  void CorruptChecksums(std::uint8_t command, int count);
  // Answers to `command` carry only `parameterBytes` of their record
  // (nullopt: the whole record).
  void SetAnswerLength(std::uint8_t command, std::optional<std::size_t> parameterBytes);

  // What the PC sent: every frame, in order, with its time of arrival.
  std::vector<PcFrame> Frames() const { return line_.Frames(); }
  std::vector<std::uint8_t> Commands() const;  // the command byte of each frame
  std::size_t CountOf(std::uint8_t command) const;
  bool WaitForCommand(std::uint8_t command, std::size_t count,
                      std::chrono::milliseconds timeout) const;
  // Frames of the strict parser's refusal; empty when the PC sent only whole frames.
  std::vector<QString> Errors() const { return line_.Errors(); }

  // Setup-field writes received: offset and value bytes.
  struct ParamWrite {
    std::uint32_t offset;
    Bytes value;
    friend bool operator==(const ParamWrite&, const ParamWrite&) = default;
  };
  std::vector<ParamWrite> ParamWrites() const;
  // Clock writes received: the meter time stamp each carried.
  std::vector<std::int64_t> ClockWrites() const;

 private:
  struct Pending {
    std::chrono::steady_clock::time_point due;
    Bytes bytes;
  };

  void OnFrame(const PcFrame& frame);
  void Answer(std::uint8_t command, Bytes parameters, std::chrono::milliseconds delay);
  void Writer();

  FakeMeterLine line_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint8_t, Bytes> records_;
  std::map<std::uint8_t, std::deque<Bytes>> queued_;
  bool silent_ = false;
  bool acknowledge_ = true;
  std::chrono::milliseconds ackDelay_{0};
  std::chrono::milliseconds answerDelay_{0};
  std::size_t chunkBytes_ = 0;
  std::chrono::milliseconds chunkDelay_{0};
  std::map<std::uint8_t, Bytes> prepend_;
  std::map<std::uint8_t, int> corrupt_;
  std::map<std::uint8_t, std::size_t> answerLength_;
  std::vector<ParamWrite> paramWrites_;
  std::vector<std::int64_t> clockWrites_;
  std::deque<Pending> pending_;  // in due order
  bool writerBusy_ = false;      // the writer thread is writing a chunk
  bool stopping_ = false;
  std::thread writer_;
};

// Records of the clock, status and flicker answers.
Bytes ClockRecord(std::int64_t stamp);
// Status bytes 0, 1 and 3: recording (1), capturing events (1), and 0 for
// multimeter mode.
Bytes StatusRecord(std::uint8_t recording, std::uint8_t eventing, std::uint8_t notMultimeter);
Bytes FlickerRecord(std::int64_t stamp, float pst, float plt);
// The meter time stamp of a civil date and time.
std::int64_t MeterStamp(int year, int month, int day, int hour, int minute, int second);

}  // namespace testsupport
