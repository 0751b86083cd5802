// The window refreshes its drive list when a volume is mounted or
// unmounted; the watch that tells it is tested with a real mount.

#include "platform/mount_watch.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(MountWatch, ReportsAMountAndAnUnmount) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int changes = 0;
  platform::MountWatch watch([&] { ++changes; });
  QTest::qWait(50);
  ASSERT_EQ(changes, 0);
  if (::mount("none", dir.path().toLocal8Bit().constData(), "tmpfs", 0, nullptr) != 0)
    GTEST_SKIP() << "mounting needs privileges this run does not have";
  const bool mounted = QTest::qWaitFor([&] { return changes >= 1; }, 5000);
  ::umount(dir.path().toLocal8Bit().constData());
  ASSERT_TRUE(mounted);
  const int afterMount = changes;
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes > afterMount; }, 5000));
}

TEST(MountWatch, AMissingMountTableGivesNoNotices) {
  int changes = 0;
  platform::MountWatch watch([&] { ++changes; }, nullptr, QStringLiteral("/nonexistent/mountinfo"));
  QTest::qWait(20);
  EXPECT_EQ(changes, 0);
}

}  // namespace
