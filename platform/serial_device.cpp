#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/serial_baud.h"

namespace platform {

PollSignal::PollSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PollSignal::~PollSignal() {
  if (fd_ >= 0) close(fd_);
}

void PollSignal::Set() {
  // The counter only grows; any value above 0 reads as set.
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
}

bool PollSignal::IsSet() const {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

namespace {

void ApplyLineSettings(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) == 0) {
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // 8 data bits, no parity, receiver on, modem status lines ignored. The
    // meter's line asks for one and a half stop bits, which Linux cannot set
    // (CSTOPB gives two): one stop bit is used, which a USB CDC device
    // ignores anyway.
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // VMIN 1 so that an empty non-blocking read says EAGAIN and a read of 0
    // bytes means the line hung up (with VMIN 0 both read 0).
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &settings);
  }
  // 256000 has no Bxxx constant; drivers that take any rate take it here.
  SetCustomBaudRate(fd, SerialDevice::kBaudRate);
  int dtr = TIOCM_DTR;
  ioctl(fd, TIOCMBIS, &dtr);
  int rts = TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &rts);
}

}  // namespace

SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::Open(const QString& node) {
  if (fd_ >= 0) {
    openError_ = EBUSY;
    return false;
  }
  if (node.isEmpty()) {
    openError_ = ENOENT;
    return false;
  }
  const int fd = open(node.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  // No sharing: the kernel's exclusive mode keeps out other openers that are
  // not root, the advisory lock keeps out any program that asks for it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    openError_ = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    return false;
  }
  ioctl(fd, TIOCEXCL);
  ApplyLineSettings(fd);
  tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  openError_ = 0;
  return true;
}

void SerialDevice::Close() {
  if (fd_ < 0) return;
  // The exclusive flag belongs to the tty, not to this descriptor: clear it,
  // or the next open fails while anybody else still holds the line.
  ioctl(fd_, TIOCNXCL);
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

SerialDevice::WaitResult SerialDevice::WaitReadable(const PollSignal& stop, int timeoutMs,
                                                    bool watchDevice) const {
  pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {fd_, POLLIN, 0}};
  const nfds_t count = watchDevice && fd_ >= 0 ? 2 : 1;
  int n;
  do {
    n = poll(fds, count, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return WaitResult::Failed;
  if (n == 0) return WaitResult::TimedOut;
  if (fds[0].revents & POLLIN) return WaitResult::Signalled;
  if (count == 2) {
    if (fds[1].revents & POLLIN) return WaitResult::Readable;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
  }
  return WaitResult::Failed;
}

long SerialDevice::Read(std::uint8_t* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t n = read(fd_, buffer, size);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return size == 0 ? 0 : -1;  // end of file: the line hung up
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

std::size_t SerialDevice::WriteAttempt(const std::uint8_t* data, std::size_t size, int timeoutMs,
                                       const PollSignal& stop) {
  if (fd_ < 0 || size == 0) return 0;
  bool waited = false;
  for (;;) {
    const ssize_t n = write(fd_, data, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    if (waited) return 0;
    // The line is full: wait once for room, as one attempt of the port does.
    pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {fd_, POLLOUT, 0}};
    int ready;
    do {
      ready = poll(fds, 2, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (fds[0].revents & POLLIN) || !(fds[1].revents & POLLOUT)) return 0;
    waited = true;
  }
}

}  // namespace platform
