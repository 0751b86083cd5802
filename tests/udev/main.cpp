// Entry of the udev suite: runs itself again under umockdev's preload
// library, then makes the testbed before anything opens a udev monitor, so
// that the program's own monitor listens inside the testbed.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <umockdev.h>

#include "platform/application.h"
#include "tests/support/temp_folder.h"
#include "tests/udev/umockdev_meter.h"

namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";

void ReExecUnderPreload(char** argv) {
  std::string preload = kPreload;
  if (const char* old = std::getenv("LD_PRELOAD"); old != nullptr && *old != '\0')
    preload += std::string(":") + old;
  setenv("LD_PRELOAD", preload.c_str(), 1);
  // A GCC sanitizer build links its runtime shared; it must not insist on
  // coming first in the preload list.
  std::string asan = "verify_asan_link_order=0";
  if (const char* old = std::getenv("ASAN_OPTIONS"); old != nullptr && *old != '\0')
    asan = std::string(old) + ":" + asan;
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  execv("/proc/self/exe", argv);
  perror("re-exec under umockdev");
  std::exit(1);
}

bool Preloaded() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::string(preload).find("libumockdev-preload") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  // umockdev_in_mock_environment() only tells once a testbed exists.
  if (!Preloaded()) ReExecUnderPreload(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const testsupport::RuntimeFolder runtime;
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::UmockdevMeter::Instance();  // the testbed first
  platform::Application app(argc, argv);
  const int result = RUN_ALL_TESTS();
  testsupport::UmockdevMeter::Instance().Dispose();
  return result;
}
