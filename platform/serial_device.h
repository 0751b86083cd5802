#pragma once
// The meter's serial line over termios. A USB CDC device takes no notice of
// the line settings, and a pseudo-terminal accepts and ignores most of them,
// so the settings are applied and their results not looked at; what matters
// is raw mode, exclusive use and non-blocking I/O that a poll() can wait on
// together with a stop signal.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace platform {

// A signal that poll() can wait on (an eventfd) and that stays set once set:
// it stands for the event that stops a thread blocked on the line. Each
// opening of the line makes a fresh one.
class PollSignal {
 public:
  PollSignal();
  ~PollSignal();
  PollSignal(const PollSignal&) = delete;
  PollSignal& operator=(const PollSignal&) = delete;

  bool Valid() const { return fd_ >= 0; }
  void Set();
  bool IsSet() const;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

class SerialDevice {
 public:
  static constexpr unsigned kBaudRate = 256000;

  SerialDevice() = default;
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens the node read-write for this process alone, non-blocking, raw,
  // 8 data bits, no parity, one stop bit, DTR on, RTS off, and clears what
  // either direction still holds. False when the node cannot be opened or
  // another holder has it; OpenError() then says why.
  bool Open(const QString& node);
  // The errno of the last failed Open, 0 after one that succeeded. Another
  // program's lock on the line reads as EBUSY, as the kernel's exclusive
  // mode reports it.
  int OpenError() const { return openError_; }
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  enum class WaitResult { Readable, Signalled, TimedOut, HungUp, Failed };
  // Waits up to `timeoutMs` for bytes to read or for `stop`. Without
  // `watchDevice` only `stop` (or the time-out) ends the wait: a line that
  // has hung up reports itself at once on every poll.
  WaitResult WaitReadable(const PollSignal& stop, int timeoutMs, bool watchDevice) const;

  // Reads what is queued, at most `size` bytes, without waiting.
  // > 0: bytes read; 0: nothing queued; -1: the line is gone (hang-up, EIO).
  long Read(std::uint8_t* buffer, std::size_t size);

  // One write attempt: writes what the line takes at once or, when it is
  // full, within `timeoutMs`. Returns the count written; 0 when nothing went
  // out (time-out, `stop` set, or an error).
  std::size_t WriteAttempt(const std::uint8_t* data, std::size_t size, int timeoutMs,
                           const PollSignal& stop);

 private:
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace platform
