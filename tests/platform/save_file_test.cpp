// A saved file is on the disk before it takes its name, its folder after,
// and a sync the system fails is an error: before the rename it leaves the
// older file, after it the new one.

#include "platform/save_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <vector>

#include "tests/support/sync_recorder.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::SyncRecorder;

class SaveFileTest : public ::testing::Test, protected testsupport::TempFolder {
 protected:
  QString Folder() const { return QFileInfo(Path(".")).canonicalFilePath(); }

  // Saves "new" as `name`; the error's text, empty when none.
  QString Save(const char* name,
               platform::SaveFile::Folder folder = platform::SaveFile::Folder::Sync) {
    try {
      platform::SaveFile file(Path(name));
      file.Write("new", 3);
      file.Commit(folder);
    } catch (const platform::FileError& e) {
      return e.Text();
    }
    return {};
  }
};

TEST_F(SaveFileTest, TheFileIsSyncedBeforeItTakesItsNameAndTheFolderAfter) {
  struct Case {
    const char* name;
    int fileError, folderError;  // the syncs' errno, 0: none
    QByteArray after;
    int syncs;
    const char* error;  // the start of the text; empty: none
  };
  const Case cases[] = {
      {"both synced", 0, 0, "new", 2, ""},
      {"the file's sync fails", EIO, 0, "old", 1, "Cannot write file \""},
      {"the folder's sync fails", 0, EIO, "new", 2, "Cannot write folder \""},
      {"a file system that syncs no folder", 0, EINVAL, "new", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Write("a.txt", "old"));
    std::vector<QByteArray> seen;  // a.txt as each sync finds it
    const SyncRecorder recorder([&](const SyncRecorder::Sync& sync) {
      seen.push_back(Read("a.txt"));
      return sync.folder ? c.folderError : c.fileError;
    });
    const QString error = Save("a.txt");
    ASSERT_EQ(recorder.syncs.size(), static_cast<size_t>(c.syncs));
    EXPECT_FALSE(recorder.syncs[0].folder);
    EXPECT_EQ(seen[0], "old");
    if (c.syncs == 2) {
      EXPECT_TRUE(recorder.syncs[1].folder);
      EXPECT_EQ(recorder.syncs[1].path, Folder());
      EXPECT_EQ(seen[1], "new");
    }
    EXPECT_EQ(Read("a.txt"), c.after);
    EXPECT_EQ(Files(), QStringList{"a.txt"});
    if (*c.error == '\0') {
      EXPECT_EQ(error, QString());
    } else {
      const QString named = c.folderError ? QDir(Path(".")).absolutePath() : Path("a.txt");
      EXPECT_EQ(error, QString::fromLatin1(c.error) + named + "\". " + qt_error_string(EIO));
    }
  }
}

TEST_F(SaveFileTest, TheFolderSyncedIsTheOneTheNameChangesIn) {
  // Through a link the file written is the one the link names, in its own
  // folder; a file of a group leaves its folder to the caller.
  ASSERT_TRUE(QDir(Path(".")).mkdir("elsewhere"));
  ASSERT_TRUE(Write("elsewhere/b.txt", "old"));
  ASSERT_TRUE(QFile::link(Path("elsewhere/b.txt"), Path("link.txt")));
  const SyncRecorder recorder;
  EXPECT_EQ(Save("link.txt"), QString());
  EXPECT_EQ(Save("c.txt", platform::SaveFile::Folder::LeftToCaller), QString());
  EXPECT_EQ(recorder.Folders(), std::vector<QString>{Folder() + "/elsewhere"});
  EXPECT_EQ(Read("elsewhere/b.txt"), "new");
  EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());
  EXPECT_EQ(Read("c.txt"), "new");
}

TEST(SyncFolder, AFolderThatIsNotThereIsAnError) {
  testsupport::ScratchFolder scratch;
  QString error;
  try {
    platform::SyncFolder(scratch.filePath("missing"));
  } catch (const platform::FileError& e) {
    error = e.Text();
  }
  EXPECT_EQ(error, "Cannot write folder \"" + scratch.filePath("missing") + "\". " +
                       qt_error_string(ENOENT));
}

}  // namespace
