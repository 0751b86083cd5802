/*
 * Implements the dialog backend by recording each call and returning the next answer the test
 * queued. The constructor installs this object as the platform's backend and the destructor clears
 * it. Open and save requests share one answer queue, and both folder choosers share another.
 */
#include "tests/support/scripted_dialogs.h"

#include <QDialog>

namespace testsupport {
namespace {

// Returns the front element moved out of the queue and pops it, or the fallback unchanged when the
// queue is empty.
template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
  // Moving into the fallback keeps GCC 12 from a false maybe-uninitialized
  // warning on std::optional<QString> at -O2.
  if (!queue.empty()) {
    fallback = std::move(queue.front());
    queue.pop_front();
  }
  return fallback;
}

}  // namespace

ScriptedDialogs::ScriptedDialogs() { platform::SetDialogBackend(this); }

ScriptedDialogs::~ScriptedDialogs() { platform::SetDialogBackend(nullptr); }

platform::MsgResult ScriptedDialogs::Message(QWidget*, const QString& text, platform::MsgType type,
                                             platform::MsgButtons) {
  boxes.push_back({text, type});
  // The box is recorded before the answer is taken, so boxes also holds the ones that met an empty
  // queue and got Ok.
  return TakeFront(messageAnswers, platform::MsgResult::Ok);
}

std::optional<QString> ScriptedDialogs::SaveFileName(QWidget*,
                                                     const platform::FileDialogOptions& options) {
  fileRequests.push_back({true, options});
  // Open and save draw from the same fileAnswers queue, so answers are used in the order the
  // program asks, whatever the kind; save is told apart only in fileRequests.
  return TakeFront<std::optional<QString>>(fileAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::OpenFileName(QWidget*,
                                                     const platform::FileDialogOptions& options) {
  fileRequests.push_back({false, options});
  return TakeFront<std::optional<QString>>(fileAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::Directory(QWidget*, const QString&, const QString&) {
  ++directoryRequests;
  return TakeFront<std::optional<QString>>(directoryAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::SelectDirectory(QWidget*) {
  ++directoryRequests;
  return TakeFront<std::optional<QString>>(directoryAnswers, std::nullopt);
}

int ScriptedDialogs::Exec(QDialog& dialog) {
  dialogsRun.push_back(dialog.objectName());
  // The result is preset to Rejected, so a script that never accepts or finishes the dialog makes
  // Exec return Rejected.
  dialog.setResult(QDialog::Rejected);
  if (dialogScripts.empty()) return QDialog::Rejected;
  // The script is moved out and popped before it runs, so a script that leads to another Exec call
  // gets the next script rather than running itself again.
  const std::function<void(QDialog&)> script = std::move(dialogScripts.front());
  dialogScripts.pop_front();
  script(dialog);
  return dialog.result();
}

}  // namespace testsupport
