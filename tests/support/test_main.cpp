// Test entry shared by every suite. Widgets run on Qt's offscreen platform
// unless a display is asked for explicitly, so no test needs an X server
// (gtest discovery runs these programs at build time, too).

#include <gtest/gtest.h>

#include "platform/application.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const testsupport::RuntimeFolder runtime;
  ::testing::InitGoogleTest(&argc, argv);
  // The program's own application object, so its error display is tested too.
  platform::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
