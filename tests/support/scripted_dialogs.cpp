#include "tests/support/scripted_dialogs.h"

namespace testsupport {
namespace {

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
  return TakeFront(messageAnswers, platform::MsgResult::Ok);
}

std::optional<QString> ScriptedDialogs::SaveFileName(QWidget*,
                                                     const platform::FileDialogOptions& options) {
  fileRequests.push_back({true, options});
  return TakeFront<std::optional<QString>>(fileAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::OpenFileName(QWidget*,
                                                     const platform::FileDialogOptions& options) {
  fileRequests.push_back({false, options});
  return TakeFront<std::optional<QString>>(fileAnswers, std::nullopt);
}

std::optional<QString> ScriptedDialogs::Directory(QWidget*, const QString&, const QString&) {
  return TakeFront<std::optional<QString>>(directoryAnswers, std::nullopt);
}

}  // namespace testsupport
