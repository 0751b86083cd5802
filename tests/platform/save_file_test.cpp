// A saved file is on the disk before it takes its name, and a sync the
// system fails is an error that leaves the older file.

#include "platform/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

class SaveFileTest : public ::testing::Test, protected testsupport::TempFolder {};

TEST_F(SaveFileTest, CommitSyncsBeforeTheFileTakesItsNameAndAFailedSyncKeepsTheOldFile) {
  struct Case {
    const char* name;
    int error;  // the sync's, 0: none
    QByteArray after;
  };
  const Case cases[] = {{"synced", 0, "new"}, {"the sync fails", EIO, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Write("a.txt", "old"));
    std::vector<QByteArray> atSync;
    platform::SetSyncCall([&](int fd) {
      atSync.push_back(Read("a.txt"));
      if (c.error == 0) return ::fdatasync(fd);
      errno = c.error;
      return -1;
    });
    QString error;
    try {
      platform::SaveFile file(Path("a.txt"));
      file.Write("new", 3);
      file.Commit();
    } catch (const platform::FileError& e) {
      error = e.Text();
    }
    platform::SetSyncCall({});
    EXPECT_EQ(atSync, std::vector<QByteArray>{"old"});
    EXPECT_EQ(Read("a.txt"), c.after);
    EXPECT_EQ(Files(), QStringList{"a.txt"});
    EXPECT_EQ(error, c.error == 0 ? QString()
                                  : "Cannot write file \"" + Path("a.txt") + "\". " +
                                        qt_error_string(c.error));
  }
}

}  // namespace
