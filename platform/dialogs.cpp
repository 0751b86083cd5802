#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace platform {

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    const QString suffix = QStringLiteral("(%1)").arg(patterns);
    // Qt filters by the parenthesised patterns at the end of the text it
    // shows; a description that already ends in them is shown as written.
    const QString& description = parts[i];
    out << (description.endsWith(suffix) ? description
                                         : QStringLiteral("%1 %2").arg(description, suffix));
  }
  return out;
}

namespace {

void PrepareFileDialog(QFileDialog& dialog, const FileDialogOptions& options) {
  const QStringList filters = QtNameFilters(options.filter);
  dialog.setNameFilters(filters);
  if (options.filterIndex >= 1 && options.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[options.filterIndex - 1]);
  QString ext = options.defaultExt;
  ext.remove('*');
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
  if (!options.initialDir.isEmpty()) dialog.setDirectory(options.initialDir);
  if (!options.fileName.isEmpty()) dialog.selectFile(options.fileName);
  if (!options.title.isEmpty()) dialog.setWindowTitle(options.title);
}

class QtDialogs final : public DialogBackend {
 public:
  MsgResult Message(QWidget* owner, const QString& text, MsgType type,
                    MsgButtons buttons) override {
    QMessageBox box(owner);
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    switch (type) {
      case MsgType::Information: box.setIcon(QMessageBox::Information); break;
      case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
      case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
      case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
      case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
      case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Cancel: return MsgResult::Cancel;
      case QMessageBox::Yes: return MsgResult::Yes;
      case QMessageBox::No: return MsgResult::No;
      default: return MsgResult::Ok;
    }
  }

  std::optional<QString> SaveFileName(QWidget* owner, const FileDialogOptions& options) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    PrepareFileDialog(dialog, options);
    if (!options.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }

  std::optional<QString> OpenFileName(QWidget* owner, const FileDialogOptions& options) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    PrepareFileDialog(dialog, options);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }

  std::optional<QString> Directory(QWidget* owner, const QString& caption,
                                   const QString& initialDir) override {
    const QString dir = QFileDialog::getExistingDirectory(owner, caption, initialDir);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
  }

  std::optional<QString> SelectDirectory(QWidget* owner) override {
    // A desktop's native chooser may lack the new-folder button or the
    // edit box; Qt's own has both and refuses a typed path that is no
    // folder. Nothing is chosen beforehand: it opens at the user's home.
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
  }

  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

QtDialogs& QtBackend() {
  static QtDialogs backend;
  return backend;
}

DialogBackend* g_backend = nullptr;

}  // namespace

DialogBackend& Dialogs() { return g_backend ? *g_backend : QtBackend(); }

void SetDialogBackend(DialogBackend* backend) { g_backend = backend; }

MsgResult MessageBox(const QString& text, MsgType type, MsgButtons buttons, QWidget* owner) {
  return Dialogs().Message(owner, text, type, buttons);
}

void ShowApplicationError(const QString& text) {
  Dialogs().Message(QApplication::activeWindow(), text, MsgType::Error, MsgButtons::Ok);
}

void PostApplicationError(const QString& text) {
  if (QCoreApplication::instance() == nullptr) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [text] { ShowApplicationError(text); }, Qt::QueuedConnection);
}

}  // namespace platform
