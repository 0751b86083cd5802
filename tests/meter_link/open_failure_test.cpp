// A line that cannot be opened: the user's box comes from the caller; the
// log names the node and why, so that a missing udev rule or a program that
// holds the line can be told apart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <utility>

#include "meter_link/uPort.h"
#include "tests/support/fake_meter_line.h"
#include "tests/support/test_usb_devices.h"

namespace {

// What the program writes to its log while the object lives.
class LogCapture {
 public:
  LogCapture() {
    lines_ = &captured_;
    previous_ = qInstallMessageHandler(&LogCapture::Keep);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    lines_ = nullptr;
  }
  QStringList Take() { return std::exchange(captured_, {}); }

 private:
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (lines_ != nullptr) lines_->append(message);
  }
  static inline QStringList* lines_ = nullptr;
  QStringList captured_;
  QtMessageHandler previous_ = nullptr;
};

TEST(OpenFailureHint, NamesTheNodeAndWhatToDoAboutIt) {
  const QString node = QStringLiteral("/dev/ttyACM0");
  struct Case {
    int error;
    const char* says;
  } cases[] = {
      {EACCES, "no permission; the udev rule 70-kqv71a.rules is not installed"},
      {EPERM, "no permission; the udev rule 70-kqv71a.rules is not installed"},
      {EBUSY, "busy; another program holds the line"},
      {ENOENT, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const QString hint = OpenFailureHint(node, c.error);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Cannot open the meter's line /dev/ttyACM0: ")))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QLatin1String(c.says))) << hint.toStdString();
  }
}

TEST(OpenFailureHint, IsLoggedWhenAnotherProgramHoldsTheLineOrTheNodeIsGone) {
  testsupport::TestUsbDevices devices;
  testsupport::FakeMeterLine line;
  const QString node = line.SlavePath();
  const QString plugged = devices.Plug(node);
  TCOMPort port(nullptr, 0x0483, 0x5740);
  ASSERT_FALSE(port.DevicePath().isEmpty());
  LogCapture log;

  // Another program has the line, locked as this one locks it.
  const int holder = open(node.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(log.Take(), QStringList{OpenFailureHint(node, EBUSY)});
  close(holder);

  // Let go: it opens, and the log stays quiet.
  EXPECT_TRUE(port.Open());
  EXPECT_TRUE(log.Take().isEmpty());
  port.Close();

  devices.Plug(QStringLiteral("/nonexistent/ttyACM9"));
  devices.Unplug(plugged);
  ASSERT_TRUE(port.DevicePath().endsWith(QStringLiteral("/nonexistent/ttyACM9")));
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(log.Take(), QStringList{OpenFailureHint("/nonexistent/ttyACM9", ENOENT)});
  QCoreApplication::processEvents();
}

}  // namespace
