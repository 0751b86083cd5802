/*
 * Plays the meter end of a pseudo-terminal. A reader thread polls the master side, appends what
 * the PC writes to received_ and pending_, parses whole PC frames out of pending_ into frames_,
 * then passes each one to the frame hook or answers it with the next queued meter frame. Any
 * thread writes through SendRaw under writeMutex_, which is separate from mutex_ guarding the
 * parsed state, so a write stuck on a full terminal does not stall readers of frames. An eventfd
 * tells the reader to stop; HangUp and the destructor signal it, join the thread and close the
 * master once.
 */
#include "tests/support/fake_meter_line.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/pty_pair.h"

namespace testsupport {
namespace {

constexpr std::size_t kHead = 13;      // header, frame length, target, order, payload length
constexpr std::size_t kOverhead = 15;  // head and checksum
constexpr std::uint8_t kPcHeader[4] = {0xA0, 0xA1, 0xA2, 0xA3};

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Sum of the bytes from the target byte to the end of the payload.
std::uint16_t Sum(const std::uint8_t* frame, std::size_t payloadLength) {
  std::uint32_t sum = 0;
  // Covers bytes 6 to 12 plus the payload: for a 2-byte payload, indices 6 to 14. The sum is taken
  // in 32 bits and cut to 16.
  for (std::size_t i = 6; i < kHead + payloadLength; ++i) sum += frame[i];
  return static_cast<std::uint16_t>(sum);
}

Bytes Frame(std::uint8_t first, const Bytes& payload, std::uint8_t target, std::uint32_t order) {
  // The 16-bit length field holds the whole frame: a 2-byte payload gives 17.
  const std::size_t length = payload.size() + kOverhead;
  Bytes f;
  f.reserve(length);
  // Header bytes count up from `first`: meter frames start D0 D1 D2 D3 and PC frames A0 A1 A2 A3,
  // which matches kPcHeader.
  for (std::uint8_t i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(first + i));
  f.push_back(static_cast<std::uint8_t>(length));
  f.push_back(static_cast<std::uint8_t>(length >> 8));
  f.push_back(target);
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(order >> (8 * i)));
  f.push_back(static_cast<std::uint8_t>(payload.size()));
  f.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  f.insert(f.end(), payload.begin(), payload.end());
  // The sum reads the bytes already pushed, so it has to come after the payload and before the
  // checksum itself is appended.
  const std::uint16_t sum = Sum(f.data(), payload.size());
  f.push_back(static_cast<std::uint8_t>(sum));
  f.push_back(static_cast<std::uint8_t>(sum >> 8));
  return f;
}

QString Hex(const std::uint8_t* p, std::size_t n) {
  return QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n)).toHex(' ');
}

}  // namespace

Bytes FakeMeterLine::MeterFrame(const Bytes& payload, std::uint8_t target, std::uint32_t order) {
  return Frame(0xD0, payload, target, order);
}

Bytes FakeMeterLine::PcFrameBytes(const Bytes& payload, std::uint8_t target, std::uint32_t order) {
  return Frame(0xA0, payload, target, order);
}

FakeMeterLine::FakeMeterLine()
    : pty_(std::make_unique<PtyPair>()),
      slavePath_(pty_->SlavePath()),
      stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread_([this] { Run(); }) {}

FakeMeterLine::~FakeMeterLine() {
  const std::uint64_t one = 1;
  // Writing to the eventfd makes its poll entry readable, which Run takes as the order to stop. It
  // comes before the join so the join does not wait forever.
  [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  // Closed after the join, so Run never reads a closed descriptor. The hungUp_ check makes this do
  // nothing after an earlier HangUp.
  CloseLine();
  close(stopFd_);
}

QString FakeMeterLine::SlavePath() const { return slavePath_; }

void FakeMeterLine::SetFrameHook(FrameHook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void FakeMeterLine::QueueAnswer(Bytes payload, std::uint8_t target, std::uint32_t order) {
  std::lock_guard lock(mutex_);
  answers_.push_back(MeterFrame(payload, target, order));
}

std::vector<PcFrame> FakeMeterLine::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::size_t FakeMeterLine::FrameCount() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

bool FakeMeterLine::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked under mutex_ before waiting, so frames already recorded count. The
  // call returns false on timeout.
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

Bytes FakeMeterLine::ReceivedBytes() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool FakeMeterLine::WaitForBytes(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::vector<QString> FakeMeterLine::Errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

void FakeMeterLine::SetReading(bool reading) {
  std::lock_guard lock(mutex_);
  reading_ = reading;
}

void FakeMeterLine::SetReadPace(std::size_t chunk, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  paceChunk_ = chunk;
  paceDelay_ = delay;
}

bool FakeMeterLine::SendRaw(const Bytes& bytes, std::chrono::milliseconds timeout) {
  std::lock_guard lock(writeMutex_);
  // Once hung up, nothing is written and the call reports false.
  if (hungUp_) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Partial writes advance `done`. A zero result or EAGAIN falls through to poll for room, and
    // the deadline covers the whole buffer rather than each write.
    const ssize_t n = write(pty_->MasterFd(), bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{pty_->MasterFd(), POLLOUT, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  return true;
}

bool FakeMeterLine::SendFrame(const Bytes& payload, std::uint8_t target, std::uint32_t order) {
  return SendRaw(MeterFrame(payload, target, order));
}

void FakeMeterLine::HangUp() {
  // From the hook, on the reader thread, joining would wait on itself, so the close is left to
  // Run.
  if (std::this_thread::get_id() == thread_.get_id()) {
    hangUpAsked_ = true;  // Run closes the line once the hook returns
    return;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  CloseLine();
}

bool FakeMeterLine::HungUp() const {
  std::lock_guard lock(writeMutex_);
  return hungUp_;
}

void FakeMeterLine::CloseLine() {
  std::lock_guard lock(writeMutex_);
  if (hungUp_) return;
  pty_->CloseMaster();
  hungUp_ = true;
}

void FakeMeterLine::Run() {
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    bool reading;
    std::size_t chunk;
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex_);
      reading = reading_;
      chunk = paceChunk_ > 0 ? std::min(paceChunk_, buffer.size()) : buffer.size();
      delay = paceDelay_;
    }
    // With reading off, the master is polled for no events, so the PC's bytes stay in the
    // terminal. The 20 ms timeout makes a change of reading_ take effect soon.
    pollfd fds[2] = {{stopFd_, POLLIN, 0}, {pty_->MasterFd(), static_cast<short>(reading ? POLLIN : 0), 0}};
    const int ready = poll(fds, 2, reading ? 100 : 20);
    if (ready < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) return;
    // POLLHUP also leads to a read, so the EIO branch below can back off.
    if (!reading || !(fds[1].revents & (POLLIN | POLLHUP))) continue;

    // With a pace set, at most `chunk` bytes are taken per pass, and the sleep at the end spaces
    // the passes, which makes a slow reader.
    const ssize_t n = read(pty_->MasterFd(), buffer.data(), chunk);
    if (n <= 0) {
      // EIO: nobody has the line open; wait for the program.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::vector<PcFrame> complete;
    FrameHook hook;
    {
      std::lock_guard lock(mutex_);
      // received_ keeps every byte for the tests; pending_ holds only the unparsed tail.
      received_.insert(received_.end(), buffer.begin(), buffer.begin() + n);
      pending_.insert(pending_.end(), buffer.begin(), buffer.begin() + n);
      Parse(complete);
      frames_.insert(frames_.end(), complete.begin(), complete.end());
      // The hook is copied under the lock and called without it, so a hook can call back into the
      // line, and SetFrameHook may replace it meanwhile.
      hook = hook_;
    }
    // Waiters are notified before the hooks run, so they see the frames even if a hook blocks.
    changed_.notify_all();
    for (const PcFrame& frame : complete) {
      if (hook) {
        hook(frame);
      } else {
        Bytes answer;
        {
          std::lock_guard lock(mutex_);
          // With no queued answer, the frame goes unanswered.
          if (answers_.empty()) continue;
          answer = std::move(answers_.front());
          answers_.pop_front();
        }
        SendRaw(answer);
      }
      // Set when HangUp was called from inside the hook. Closing here leaves the remaining frames
      // of this read unhandled.
      if (hangUpAsked_) {
        CloseLine();
        return;
      }
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
  }
}

// Takes every whole frame off the front of pending_; a byte that cannot
// start a valid frame is refused and the search goes on at the next one.
void FakeMeterLine::Parse(std::vector<PcFrame>& complete) {
  // `start` marks the consumed bytes, which are erased only once, at the end.
  std::size_t start = 0;
  const auto refuse = [&](const QString& why) {
    errors_.push_back(QStringLiteral("%1 at %2").arg(why, Hex(pending_.data() + start, 1)));
    ++start;
  };
  while (pending_.size() - start > 0) {
    const std::uint8_t* p = pending_.data() + start;
    const std::size_t have = pending_.size() - start;
    bool headerOk = true;
    // Only the header bytes that have arrived are compared, so a frame split inside its header
    // waits instead of being refused.
    for (std::size_t i = 0; i < 4 && i < have; ++i) headerOk = headerOk && p[i] == kPcHeader[i];
    if (!headerOk) {
      refuse(QStringLiteral("not a frame header"));
      continue;
    }
    // A partial frame stops the loop and stays in pending_ for the next read.
    if (have < kHead) break;
    const std::uint16_t frameLength = Le16(p + 4);
    const std::uint16_t payloadLength = Le16(p + 11);
    // A mismatch refuses only the first byte and the search resumes one byte on, so a real frame
    // further along is still found. A 2-byte payload needs frame length 17.
    if (frameLength != payloadLength + kOverhead) {
      refuse(QStringLiteral("frame length %1 for payload length %2")
                 .arg(frameLength)
                 .arg(payloadLength));
      continue;
    }
    if (have < frameLength) break;
    // The checksum sits right after the payload, at offset 13 plus the payload length.
    const std::uint16_t sent = Le16(p + kHead + payloadLength);
    const std::uint16_t sum = Sum(p, payloadLength);
    if (sent != sum) {
      refuse(QStringLiteral("checksum %1, expected %2 in frame %3")
                 .arg(sent, 4, 16, QLatin1Char('0'))
                 .arg(sum, 4, 16, QLatin1Char('0'))
                 .arg(Hex(p, frameLength)));
      continue;
    }
    PcFrame frame;
    frame.time = std::chrono::steady_clock::now();
    frame.target = p[6];
    frame.order = Le32(p + 7);
    frame.payload.assign(p + kHead, p + kHead + payloadLength);
    frame.bytes.assign(p, p + frameLength);
    complete.push_back(std::move(frame));
    start += frameLength;
  }
  // Refused bytes and whole frames are removed together, and a partial frame starting at `start`
  // stays.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace testsupport
