#pragma once
// A dialog backend for tests: every box and dialog is recorded, and file
// dialogs answer from a queue the test fills. Installed for the lifetime of
// the object.

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"

namespace testsupport {

class ScriptedDialogs final : public platform::DialogBackend {
 public:
  struct Box {
    QString text;
    platform::MsgType type;
  };
  struct FileRequest {
    bool save;
    platform::FileDialogOptions options;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Answers, taken in order; an empty queue answers Ok / cancels a dialog.
  std::deque<platform::MsgResult> messageAnswers;
  std::deque<std::optional<QString>> fileAnswers;
  // Folder choosers of either kind answer from here.
  std::deque<std::optional<QString>> directoryAnswers;
  // The program's own modal dialogs: each script works the dialog (which
  // is not shown unless the script shows it) and Exec returns the result
  // it left; with none left the dialog is cancelled.
  std::deque<std::function<void(QDialog&)>> dialogScripts;

  std::vector<Box> boxes;
  std::vector<FileRequest> fileRequests;
  int directoryRequests = 0;
  std::vector<QString> dialogsRun;  // objectNames of the dialogs Exec ran

  platform::MsgResult Message(QWidget* owner, const QString& text, platform::MsgType type,
                              platform::MsgButtons buttons) override;
  std::optional<QString> SaveFileName(QWidget* owner,
                                      const platform::FileDialogOptions& options) override;
  std::optional<QString> OpenFileName(QWidget* owner,
                                      const platform::FileDialogOptions& options) override;
  std::optional<QString> Directory(QWidget* owner, const QString& caption,
                                   const QString& initialDir) override;
  std::optional<QString> SelectDirectory(QWidget* owner) override;
  int Exec(QDialog& dialog) override;
};

}  // namespace testsupport
