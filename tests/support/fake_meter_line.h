#pragma once
// The meter's end of the serial line, first cut: a pseudo-terminal whose
// slave the program opens as the meter. It parses what the PC sends strictly
// (header A0 A1 A2 A3, frame length = payload length + 15, target byte,
// 32-bit frame order, 16-bit payload length, payload, 16-bit checksum over
// bytes 6 to 12 + payload length, all little-endian), records every frame
// with the time it arrived, and answers with meter frames (header D0 D1 D2
// D3) that the test gives it. A fuller fake meter builds on this class.
//
// The line has a thread of its own that reads the master; frame hooks run
// on it.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class PtyPair;

using Bytes = std::vector<std::uint8_t>;

// One frame the PC sent.
struct PcFrame {
  std::chrono::steady_clock::time_point time;
  std::uint8_t target = 0;
  std::uint32_t order = 0;
  Bytes payload;
  Bytes bytes;  // the whole frame as it came
};

class FakeMeterLine {
 public:
  using FrameHook = std::function<void(const PcFrame& frame)>;

  FakeMeterLine();
  ~FakeMeterLine();
  FakeMeterLine(const FakeMeterLine&) = delete;
  FakeMeterLine& operator=(const FakeMeterLine&) = delete;

  // The node the program opens.
  QString SlavePath() const;

  // Called on the line's thread for each valid frame, after it is logged; it
  // may answer with SendFrame/SendRaw. Without a hook, each frame takes the
  // next queued answer, if any.
  void SetFrameHook(FrameHook hook);
  void QueueAnswer(Bytes payload, std::uint8_t target = 0, std::uint32_t order = 0);

  // The receive log.
  std::vector<PcFrame> Frames() const;
  std::size_t FrameCount() const;
  bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
  // Every byte read from the line, frames and anything else.
  Bytes ReceivedBytes() const;
  bool WaitForBytes(std::size_t count, std::chrono::milliseconds timeout) const;
  // What the strict parser refused (one line per fault); empty when every
  // byte belonged to a valid frame.
  std::vector<QString> Errors() const;

  // Writes to the program; false when the line is hung up or the bytes did
  // not all go out within `timeout`.
  bool SendRaw(const Bytes& bytes, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool SendFrame(const Bytes& payload, std::uint8_t target = 0, std::uint32_t order = 0);

  // Reading: off stops reading the line (the PC's writes then back up);
  // a pace reads at most `chunk` bytes every `delay`.
  void SetReading(bool reading);
  void SetReadPace(std::size_t chunk, std::chrono::milliseconds delay);

  // Closes the master, as an unplugged meter drops the line: what the line
  // still holds in either direction is lost. Allowed inside a frame hook.
  void HangUp();
  bool HungUp() const;

  // A frame with the meter's header, or the PC's, around `payload`.
  static Bytes MeterFrame(const Bytes& payload, std::uint8_t target = 0, std::uint32_t order = 0);
  static Bytes PcFrameBytes(const Bytes& payload, std::uint8_t target = 0, std::uint32_t order = 0);

 private:
  void Run();
  void Parse(std::vector<PcFrame>& complete);
  void CloseLine();

  std::unique_ptr<PtyPair> pty_;
  QString slavePath_;
  int stopFd_ = -1;

  mutable std::mutex mutex_;  // log, parser state, settings
  mutable std::condition_variable changed_;
  std::vector<PcFrame> frames_;
  Bytes received_;
  Bytes pending_;  // bytes not yet parsed
  std::vector<QString> errors_;
  FrameHook hook_;
  std::deque<Bytes> answers_;
  bool reading_ = true;
  std::size_t paceChunk_ = 0;
  std::chrono::milliseconds paceDelay_{0};

  mutable std::mutex writeMutex_;  // writes and closing the master
  bool hungUp_ = false;    // under writeMutex_
  bool hangUpAsked_ = false;  // a hook asked; the line's thread closes

  std::thread thread_;
};

}  // namespace testsupport
