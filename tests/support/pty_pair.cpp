/*
 * Opens a pseudo-terminal, marks both descriptors close-on-exec, makes the master non-blocking and
 * puts the line in raw mode through the slave descriptor it keeps. MakeLineCooked opens the slave
 * separately by path to set the cooked flags back.
 */
#include "tests/support/pty_pair.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

PtyPair::PtyPair() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Non-blocking so that a read on the master with nothing waiting returns at once instead of
  // stalling the caller.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  slavePath_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() { CloseMaster(); }

void PtyPair::CloseMaster() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
  // Both are reset to -1 so that a later call, such as the destructor after an earlier
  // CloseMaster, closes nothing twice.
  slave_ = master_ = -1;
}

bool MakeLineCooked(const QString& slavePath) {
  const int fd = open(slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  termios t{};
  // ok records whether the attributes were read; the flags are still added to t, but tcsetattr is
  // skipped when the read failed.
  bool ok = tcgetattr(fd, &t) == 0;
  t.c_iflag |= ICRNL | IXON | IXOFF | BRKINT;
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ECHO | ECHOE | ICANON | ISIG | IEXTEN;
  ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
  close(fd);
  return ok;
}

}  // namespace testsupport
