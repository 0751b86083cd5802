#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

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

// "*.xls", ".xls" or "xls" as "xls".
QString BareExtension(QString ext) {
  ext.remove('*');
  if (ext.startsWith('.')) ext.remove(0, 1);
  return ext;
}

// The entry the dialog selects before the user chooses: Qt's first when the
// index names none.
int FirstSelectedEntry(const FileDialogOptions& options, qsizetype entries) {
  return options.filterIndex >= 1 && options.filterIndex <= entries ? options.filterIndex : 1;
}

}  // namespace

QString FileTypeSuffix(const FileDialogOptions& options, int selectedEntry) {
  const QString defaultExt = BareExtension(options.defaultExt);
  if (defaultExt.isEmpty()) return {};
  const QStringList parts = options.filter.split('|');
  const qsizetype entries = parts.size() / 2;
  if (selectedEntry < 1 || selectedEntry > entries ||
      selectedEntry == FirstSelectedEntry(options, entries))
    return defaultExt;
  // The first of the entry's patterns ("*.jpg;*.jpeg") names the type.
  const QString first = parts[2 * (selectedEntry - 1) + 1].section(';', 0, 0).trimmed();
  const QString ext = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
  const bool plain = !ext.isEmpty() && std::none_of(ext.begin(), ext.end(), [](QChar c) {
    return QStringLiteral("*?[]/\\").contains(c);
  });
  return plain ? ext : defaultExt;
}

namespace {

void PrepareFileDialog(QFileDialog& dialog, const FileDialogOptions& options) {
  const QStringList filters = QtNameFilters(options.filter);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty())
    dialog.selectNameFilter(filters[FirstSelectedEntry(options, filters.size()) - 1]);
  if (!options.initialDir.isEmpty()) dialog.setDirectory(options.initialDir);
  if (!options.fileName.isEmpty()) dialog.selectFile(options.fileName);
  if (!options.title.isEmpty()) dialog.setWindowTitle(options.title);
}

// Shows the dialog; the name the user gave, with the extension of the file
// type he chose when it has none.
std::optional<QString> RunFileDialog(QFileDialog& dialog, const FileDialogOptions& options) {
  const QStringList filters = dialog.nameFilters();
  // The suffix of the entry a name filter shows; none for a text that is
  // none of them.
  const auto suffixOf = [options, filters](const QString& nameFilter) -> std::optional<QString> {
    const qsizetype entry = filters.indexOf(nameFilter);
    if (entry < 0) return std::nullopt;
    return FileTypeSuffix(options, static_cast<int>(entry) + 1);
  };
  // Qt's own dialog works with the final name while it is open (a typed
  // folder name, the question before replacing a file), so its suffix
  // follows each type the user picks.
  dialog.setDefaultSuffix(FileTypeSuffix(options, FirstSelectedEntry(options, filters.size())));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffixOf](const QString& nameFilter) {
                     if (const auto suffix = suffixOf(nameFilter)) dialog.setDefaultSuffix(*suffix);
                   });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // A desktop's own dialog may tell the type chosen only once it is closed;
  // the name is made from what it tells then.
  if (const auto suffix = suffixOf(dialog.selectedNameFilter())) dialog.setDefaultSuffix(*suffix);
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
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
    return RunFileDialog(dialog, options);
  }

  std::optional<QString> OpenFileName(QWidget* owner, const FileDialogOptions& options) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    PrepareFileDialog(dialog, options);
    return RunFileDialog(dialog, options);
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
