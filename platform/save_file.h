#pragma once
// A file the program writes for the user (an export): written under a
// temporary name beside its target, it takes the target's name only in
// Commit, so a failed or abandoned write leaves an older file of that name
// as it was and no part of the new one behind. Errors throw FileError with
// the text the user is shown, naming the file and the reason.
//
// Writes go straight to the system: a short write is an error at once.
// (Through Qt's own write buffer, a write that fails only when the buffer is
// flushed at commit would still be committed, cut short.)
//
// Sync and Commit are apart so that a group of files that belong together
// can all be on the disk before the first of them takes its name: a power
// cut or a pulled stick while they are renamed then leaves each file whole,
// old or new, rather than a new one beside old ones still unwritten. Once
// in place, the folder is synced too, so the new name survives a power cut
// as well; a group syncs its folder once, after the last of its files.

#include <QSaveFile>
#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString Text() const { return QString::fromUtf8(what()); }
};

class SaveFile {
 public:
  // "Cannot create file "<path>". <reason>" when it cannot be created (a
  // missing or read-only folder, a folder of that name).
  explicit SaveFile(const QString& path);
  // Destroyed without Commit, it leaves the target as it was.
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // "Cannot write file "<path>". <reason>" unless every byte was written.
  void Write(const char* data, qint64 size);
  // Puts what was written on the disk, still under the temporary name; the
  // same error when the system cannot.
  void Sync();
  // Syncs what was written since the last Sync, then puts the file in place
  // of the target; the same error when either fails. Then, unless the
  // caller syncs the folder itself (SyncFolder), the folder: SyncFolder's
  // error when that fails, with the new file already in place.
  enum class Folder { Sync, LeftToCaller };
  void Commit(Folder folder = Folder::Sync);
  // The folder the file takes its name in (that of the file a symbolic link
  // names, as the link is written through).
  const QString& TargetFolder() const { return folder_; }

 private:
  [[noreturn]] void ThrowWriteError(const QString& reason) const;

  QString path_;
  QString folder_;
  QSaveFile file_;
  bool synced_ = false;
};

// Puts the folder's entries on the disk: the names files took in it by a
// rename survive a power cut. FileError "Cannot write folder "<folder>".
// <reason>" when the system fails it. A folder the user may write in but
// not read, and a file system that syncs no folder (it refuses the call as
// not supported), are left as they are: nothing more can be done there,
// and saving there works as before.
void SyncFolder(const QString& folder);

// The call Sync and SyncFolder make: fdatasync on a file, fsync on a
// folder, unless a test installed another to see when files and folders
// are synced or to make a sync fail (it returns 0, or -1 with errno set, as
// they do). An empty one restores them. Install it while nothing is being
// saved.
using SyncCall = std::function<int(int fd)>;
void SetSyncCall(SyncCall call);

}  // namespace platform
