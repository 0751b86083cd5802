#pragma once
// The USB device source over libudev: enumeration of tty nodes whose parent
// is a USB device, and a udev monitor whose socket is watched on the main
// thread, so notices arrive through its event loop.

#include <memory>

#include "platform/usb_devices.h"

namespace platform {

std::unique_ptr<UsbDeviceSource> MakeUdevDevices();

}  // namespace platform
