#include "tests/support/scripted_dialogs.h"

namespace testsupport {
namespace {

template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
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
