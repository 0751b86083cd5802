#pragma once
// Sets a baud rate that has no Bxxx constant through termios2, kept in a
// unit of its own because the kernel's termios headers clash with libc's.

namespace platform {

// True when the driver took the rate.
bool SetCustomBaudRate(int fd, unsigned rate);

}  // namespace platform
