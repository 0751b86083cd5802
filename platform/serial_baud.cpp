/*
 * Reads the line's termios2 settings, marks both input and output speed as BOTHER so the kernel
 * uses the raw rates in c_ispeed and c_ospeed, and writes them back.
 */
#include "platform/serial_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool SetCustomBaudRate(int fd, unsigned rate) {
  struct termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  settings.c_cflag &= ~CBAUD;
  settings.c_cflag |= BOTHER;
  settings.c_cflag &= ~(CBAUD << IBSHIFT);
  settings.c_cflag |= BOTHER << IBSHIFT;
  settings.c_ispeed = rate;
  settings.c_ospeed = rate;
  return ioctl(fd, TCSETS2, &settings) == 0;
}

}  // namespace platform
