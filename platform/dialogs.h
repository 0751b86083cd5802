#pragma once
// The one seam through which the windows ask the user something or tell
// him something modally. By default it shows Qt's message boxes and file
// dialogs; tests install a backend that answers from a script and records
// every box, so no test ever blocks on a modal window.

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace platform {

enum class MsgType { Information, Warning, Error, Confirmation, Plain };

// Buttons of a message box and the answer it returns.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// A file dialog. `filter` uses the "Description|pattern|Description|pattern"
// form; `filterIndex` counts from 1. A name the user gives without an
// extension gets one (see FileTypeSuffix); with no `defaultExt`, none.
struct FileDialogOptions {
  QString title;
  QString filter;
  int filterIndex = 1;
  QString defaultExt;
  QString initialDir;
  QString fileName;
  bool overwritePrompt = false;
  bool fileMustExist = false;
};

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual MsgResult Message(QWidget* owner, const QString& text, MsgType type,
                            MsgButtons buttons) = 0;
  virtual std::optional<QString> SaveFileName(QWidget* owner, const FileDialogOptions& options) = 0;
  virtual std::optional<QString> OpenFileName(QWidget* owner, const FileDialogOptions& options) = 0;
  virtual std::optional<QString> Directory(QWidget* owner, const QString& caption,
                                           const QString& initialDir) = 0;
  // The folder chooser in Qt's own style on every desktop: the whole file
  // system, a button that makes a new folder, an edit box for typing a
  // path, and a typed path accepted only when it names a folder.
  virtual std::optional<QString> SelectDirectory(QWidget* owner) = 0;
  // Runs one of the program's own dialogs modally and returns its result
  // (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
};

// A "Description|pattern|..." filter as Qt's name filters, one per entry:
// "Text (*.txt)" for "Text|*.txt", and a description that already ends in
// its patterns ("Bitmaps (*.bmp)|*.bmp") as it stands.
QStringList QtNameFilters(const QString& filter);

// The extension, without a dot, that a name given without one gets when the
// dialog is accepted with filter entry `selectedEntry` (from 1) chosen. The
// type the user chose names the file: `defaultExt` ("*.xls", ".xls" or
// "xls") while the entry selected at first is still chosen; another entry
// gives the extension of its first pattern ("*.csv" gives "csv"), or
// `defaultExt` when that pattern names none ("*.*"). Without a `defaultExt`
// a name never gets one.
QString FileTypeSuffix(const FileDialogOptions& options, int selectedEntry);

// The backend in use; Qt's dialogs unless a test installed its own.
DialogBackend& Dialogs();
// Installs `backend` (not owned); nullptr restores Qt's dialogs.
void SetDialogBackend(DialogBackend* backend);

// Conveniences over Dialogs().
MsgResult MessageBox(const QString& text, MsgType type = MsgType::Plain,
                     MsgButtons buttons = MsgButtons::Ok, QWidget* owner = nullptr);

// The application's default error display: a modal error box with the text.
void ShowApplicationError(const QString& text);
// Same, but shown from the event loop once the caller has returned; for code
// that must not open a modal box where it stands (inside a paint, say).
void PostApplicationError(const QString& text);

}  // namespace platform
